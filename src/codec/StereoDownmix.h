#pragma once

#include <QtGlobal>

#include <vector>

namespace tf::codec {

// Turns interleaved float frames of any channel count into the 16-bit PCM an audio output
// takes: mono stays mono, stereo stays stereo, and more channels are mixed down to stereo.
//
// Six channels laid out as 5.1 (left, right, centre, LFE, two surrounds, in the order of a WAV
// file) are mixed with the usual broadcast coefficients: each front side at 1, the centre and
// its surround at 1/sqrt(2), the LFE left out, and the whole divided by the sum of the
// coefficients so that the mix never exceeds its loudest input. Every other layout is the
// plain average of all channels on both sides. A tone at the same level on every channel
// therefore comes out at that level. Samples beyond full scale are clipped.
class StereoDownmix
{
public:
    // channelMap: libsndfile's SF_CHANNEL_MAP_* position of each channel, or empty when the
    // file names none (then six channels are taken as 5.1).
    explicit StereoDownmix(int channels, const std::vector<int>& channelMap = {});

    int inputChannels() const { return inputs_; }
    int outputChannels() const { return outputs_; }

    // Reads frames * inputChannels() floats, writes frames * outputChannels() samples.
    void toInt16(const float* in, qint64 frames, qint16* out) const;

private:
    int inputs_;
    int outputs_;
    // Gain of each input channel in the left and in the right output; empty when the input
    // goes through as it is.
    std::vector<float> leftGains_;
    std::vector<float> rightGains_;
};

} // namespace tf::codec
