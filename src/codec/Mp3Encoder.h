#pragma once

#include "codec/Encoder.h"

#include <QString>

namespace tf::codec {

// The encoder component: encodes an audio file that libsndfile reads into a CBR
// MP3 file on a worker thread.
//
// The output is CBR at the set bitrate and sample rate (44100 Hz or 22050 Hz; LAME resamples),
// joint stereo for two channels, mono for one, and starts with a LAME info frame that gives
// other players the exact length. Stopped or failed work leaves nothing behind and an
// existing file of that name untouched. Progress counts milliseconds of input encoded.
class Mp3Encoder : public Encoder
{
    Q_OBJECT
public:
    explicit Mp3Encoder(QObject* parent = nullptr);
    ~Mp3Encoder() override;

    // Accepts input of one or two channels. After a failure start() still ends, queued,
    // with the same failure.
    core::Result<PrepareFailure> prepare(const QString& input, core::AtomicOutput* output) override;
    void setBitrate(qint32 bitsPerSecond) override; // 32000 .. 160000
    void setSampleRate(int hertz) override;
    void start() override;
    qint32 total() const override; // ms of input
    void stop() override;
    bool isBusy() const override;

    // LAME's quality/speed setting (0 best .. 9 fastest) used by every encode.
    static constexpr int kQuality = 3;

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::codec
