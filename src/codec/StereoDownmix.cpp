/*
 * Builds left and right gain tables once in the constructor, which toInt16 then applies to each
 * frame; with one or two inputs the tables stay empty and samples are only converted to 16 bits.
 */
#include "codec/StereoDownmix.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace tf::codec {

namespace {

constexpr int kSurroundChannels = 6;

bool isFiveOne(const std::vector<int>& map)
{
    if (map.empty())
        return true; // a WAV file without a channel mask: the standard order
    if (map.size() != size_t(kSurroundChannels))
        return false;
    const auto oneOf = [](int position, std::initializer_list<int> accepted) {
        return std::find(accepted.begin(), accepted.end(), position) != accepted.end();
    };
    // Each slot accepts libsndfile's plain and front, or rear and side, names for the same
    // speaker; the LFE must be exactly SF_CHANNEL_MAP_LFE.
    return oneOf(map[0], {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_FRONT_LEFT}) &&
           oneOf(map[1], {SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_FRONT_RIGHT}) &&
           oneOf(map[2], {SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_FRONT_CENTER}) &&
           map[3] == SF_CHANNEL_MAP_LFE &&
           oneOf(map[4], {SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_SIDE_LEFT}) &&
           oneOf(map[5], {SF_CHANNEL_MAP_REAR_RIGHT, SF_CHANNEL_MAP_SIDE_RIGHT});
}

qint16 toSample(float v)
{
    // 32768 keeps 16-bit input exact; full scale and beyond is clipped. A float file may hold
    // NaN, which no sample can stand for: silence.
    if (std::isnan(v))
        return 0;
    // Example: 0.5 becomes 16384, 1.0 clamps to 32767, and -1.0 gives -32768.
    return qint16(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
}

} // namespace

StereoDownmix::StereoDownmix(int channels, const std::vector<int>& channelMap)
    : inputs_(std::max(channels, 1)), outputs_(std::min(inputs_, 2))
{
    if (inputs_ <= 2)
        return;
    if (inputs_ == kSurroundChannels && isFiveOne(channelMap)) {
        const float side = float(M_SQRT1_2);
        // The gains divide by 1 + 2/sqrt(2), about 2.414: a front channel weighs about 0.414, the
        // centre and its surround about 0.293 each, so one full-scale tone on all channels sums to
        // 1.0 per side.
        const float total = 1.0f + side + side;
        leftGains_ = {1.0f / total, 0.0f, side / total, 0.0f, side / total, 0.0f};
        rightGains_ = {0.0f, 1.0f / total, side / total, 0.0f, 0.0f, side / total};
        return;
    }
    // Any other layout of three or more channels is the mean on both sides, e.g. four channels
    // weigh 0.25 each.
    leftGains_.assign(size_t(inputs_), 1.0f / float(inputs_));
    rightGains_ = leftGains_;
}

void StereoDownmix::toInt16(const float* in, qint64 frames, qint16* out) const
{
    if (leftGains_.empty()) {
        const qint64 n = frames * inputs_;
        for (qint64 i = 0; i < n; ++i)
            out[i] = toSample(in[i]);
        return;
    }
    for (qint64 f = 0; f < frames; ++f) {
        const float* frame = in + f * inputs_;
        float left = 0.0f;
        float right = 0.0f;
        for (int c = 0; c < inputs_; ++c) {
            left += leftGains_[size_t(c)] * frame[c];
            right += rightGains_[size_t(c)] * frame[c];
        }
        out[2 * f] = toSample(left);
        out[2 * f + 1] = toSample(right);
    }
}

} // namespace tf::codec
