/*
 * Wraps one libebur128 state that measures integrated loudness with a true or sample peak. The
 * constructor leaves the meter without state when the format is out of range or the library
 * refuses it. Every later call then does nothing, or returns kSilence or 0. add feeds interleaved
 * frames. loudness and peak read the totals, and the static loudness gates several meters' states
 * together.
 */
#include "codec/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace tf::codec {

namespace {

double orSilence(double loudness)
{
    // A non-finite result or one below -70 becomes kSilence, so gainOf gives at most 52 dB (-18
    // minus -70).
    return std::isfinite(loudness) ? std::max(loudness, LoudnessMeter::kSilence) : LoudnessMeter::kSilence;
}

} // namespace

struct LoudnessMeter::State
{
    explicit State(ebur128_state* s) : st(s) {}
    // State owns the handle, so a moved meter carries it along and it is destroyed exactly once.
    ~State() { ebur128_destroy(&st); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ebur128_state* st;
};

LoudnessMeter::LoudnessMeter(int channels, unsigned long rate, bool truePeak)
    : channels_(channels), truePeak_(truePeak)
{
    if (channels < 1 || channels > 64 || rate < 16 || rate > 2822400)
        return;
    ebur128_state* st =
        ebur128_init(static_cast<unsigned int>(channels), rate,
                     EBUR128_MODE_I | (truePeak ? EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_SAMPLE_PEAK));
    if (st)
        state_ = std::make_unique<State>(st);
}

LoudnessMeter::~LoudnessMeter() = default;
LoudnessMeter::LoudnessMeter(LoudnessMeter&&) noexcept = default;
LoudnessMeter& LoudnessMeter::operator=(LoudnessMeter&&) noexcept = default;

void LoudnessMeter::add(const float* samples, std::size_t frames)
{
    if (state_ && frames > 0)
        ebur128_add_frames_float(state_->st, samples, frames);
}

void LoudnessMeter::add(const short* samples, std::size_t frames)
{
    if (state_ && frames > 0)
        ebur128_add_frames_short(state_->st, samples, frames);
}

double LoudnessMeter::loudness() const
{
    double loudness = -HUGE_VAL;
    // A failed query reads as silence, not as whatever the library left in loudness.
    if (state_ && ebur128_loudness_global(state_->st, &loudness) != EBUR128_SUCCESS)
        loudness = -HUGE_VAL;
    return orSilence(loudness);
}

double LoudnessMeter::peak() const
{
    double peak = 0.0;
    // Takes the largest channel peak and skips any channel whose query fails; without state the
    // result is 0.0.
    for (int channel = 0; state_ && channel < channels_; ++channel) {
        double value = 0.0;
        const unsigned int c = static_cast<unsigned int>(channel);
        const int rc =
            truePeak_ ? ebur128_true_peak(state_->st, c, &value) : ebur128_sample_peak(state_->st, c, &value);
        if (rc == EBUR128_SUCCESS)
            peak = std::max(peak, value);
    }
    return peak;
}

double LoudnessMeter::loudness(const std::vector<const LoudnessMeter*>& meters)
{
    std::vector<ebur128_state*> states;
    for (const LoudnessMeter* meter : meters) {
        // Meters without state are left out; when none remain, the result is kSilence.
        if (meter->state_)
            states.push_back(meter->state_->st);
    }
    double loudness = -HUGE_VAL;
    if (states.empty() ||
        ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) != EBUR128_SUCCESS)
        loudness = -HUGE_VAL;
    return orSilence(loudness);
}

} // namespace tf::codec
