#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tf::codec {

// The loudness of PCM by EBU R128 (ITU-R BS.1770), measured by libebur128: the integrated
// loudness and the peak, true (oversampled) or of the samples, for ReplayGain 2.0.
class LoudnessMeter
{
public:
    // The reference loudness of ReplayGain 2.0, in LUFS.
    static constexpr double kReference = -18.0;
    // The loudness taken for silence, which has none: the absolute gate of the measure.
    static constexpr double kSilence = -70.0;

    LoudnessMeter(int channels, unsigned long rate, bool truePeak);
    ~LoudnessMeter();
    LoudnessMeter(LoudnessMeter&&) noexcept;
    LoudnessMeter& operator=(LoudnessMeter&&) noexcept;
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Whether libebur128 took the format (1 to 64 channels, a rate it measures).
    bool valid() const { return state_ != nullptr; }
    // Interleaved frames.
    void add(const float* samples, std::size_t frames);
    void add(const short* samples, std::size_t frames);

    double loudness() const; // LUFS; kSilence for silence
    double peak() const;     // linear, 1.0 full scale, the largest of the channels'

    // The loudness of several meters' PCM together (an album's).
    static double loudness(const std::vector<const LoudnessMeter*>& meters);
    // The gain that brings loudness to the reference, in dB.
    static double gainOf(double loudness) { return kReference - loudness; }

private:
    struct State;
    std::unique_ptr<State> state_;
    int channels_ = 0;
    bool truePeak_ = false;
};

} // namespace tf::codec
