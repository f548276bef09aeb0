#pragma once

#include <QtGlobal>

#include <optional>

namespace tf::codec {

// What an encoder is told before it starts: the bitrate in bits per second and the output's
// sample rate in hertz; instead of the constant bitrate, VBR at a quality or ABR at an average
// bitrate. A setting without a value is left as the encoder has it.
struct EncoderSettings
{
    std::optional<qint32> bitrate;
    std::optional<int> sampleRateHz;      // kFullSampleRateHz, kHalfSampleRateHz or kInputSampleRateHz
    std::optional<int> vbrQuality;        // LAME's VBR quality, 0 (best) to 9; takes the bitrate's place
    std::optional<qint32> averageBitrate; // ABR at this average, bit/s; takes the bitrate's place

    // The stream has a constant bitrate: neither VBR nor ABR.
    bool constantBitrate() const { return !vbrQuality && !averageBitrate; }

    bool operator==(const EncoderSettings& other) const
    {
        return bitrate == other.bitrate && sampleRateHz == other.sampleRateHz &&
               vbrQuality == other.vbrQuality && averageBitrate == other.averageBitrate;
    }
    bool operator!=(const EncoderSettings& other) const { return !(*this == other); }
};

// The output rates an encoder writes: the full rate, half of it, or the input's own rate (where
// MPEG audio has it; another is taken to the nearest rate the encoder offers).
constexpr int kFullSampleRateHz = 44100;
constexpr int kHalfSampleRateHz = 22050;
constexpr int kInputSampleRateHz = 0;

// Every bitrate the encoder offers, kbit/s: MPEG-1 rates (32 kHz and up) take 32 to 320,
// MPEG-2 rates (16 to 24 kHz) 8 to 160, MPEG-2.5 rates (below 16 kHz) 8 to 64.
constexpr int kEncoderBitratesKbps[] = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                        96, 112, 128, 144, 160, 192, 224, 256, 320};
constexpr int kVbrQualityBest = 0;
constexpr int kVbrQualityLeast = 9;

} // namespace tf::codec
