#pragma once

#include <QtGlobal>

#include <optional>

namespace tf::codec {

// What an encoder is told before it starts: the bitrate in bits per second and the output's
// sample rate in hertz. A setting without a value is left as the encoder has it.
struct EncoderSettings
{
    std::optional<qint32> bitrate;
    std::optional<int> sampleRateHz;

    bool operator==(const EncoderSettings& other) const
    {
        return bitrate == other.bitrate && sampleRateHz == other.sampleRateHz;
    }
    bool operator!=(const EncoderSettings& other) const { return !(*this == other); }
};

// The two output rates an encoder writes: the full rate, and half of it.
constexpr int kFullSampleRateHz = 44100;
constexpr int kHalfSampleRateHz = 22050;

} // namespace tf::codec
