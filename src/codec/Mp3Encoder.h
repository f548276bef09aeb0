#pragma once

#include "codec/Encoder.h"

#include <QList>
#include <QString>

namespace tf::codec {

// The encoder component: encodes an audio file that libsndfile reads into an
// MP3 file on a worker thread.
//
// The output is CBR at the set bitrate (or LAME's VBR at a quality, or ABR at an average) and
// sample rate (44100 Hz, 22050 Hz or the input's own; LAME resamples), joint stereo for two
// channels, mono for one, and starts with a LAME info frame (Info for CBR, Xing for VBR and ABR)
// that gives other players the exact length, the encoder delay and the padding. Stopped or failed work leaves
// nothing behind and an existing file of that name untouched. Progress counts milliseconds of input encoded.
class Mp3Encoder : public Encoder
{
    Q_OBJECT
public:
    explicit Mp3Encoder(QObject* parent = nullptr);
    ~Mp3Encoder() override;

    // Accepts input of one or two channels whose output rate (as set before, with the input's
    // own rate) has the bitrate or the average bitrate set. After a failure start() still ends,
    // queued, with the same failure.
    core::Result<PrepareFailure> prepare(const QString& input, core::AtomicOutput* output) override;
    void setBitrate(qint32 bitsPerSecond) override; // 8000 .. 320000, as the output rate allows
    void setSampleRate(int hertz) override;
    void setVbrQuality(int quality) override;              // -1: back to CBR (or ABR)
    void setAverageBitrate(qint32 bitsPerSecond) override; // 0: back to CBR
    void start() override;
    qint32 total() const override; // ms of input; 1 where the input's header does not tell its length
    qint64 framesRead() const override;
    void stop() override;
    bool isBusy() const override;

    // LAME's quality/speed setting (0 best .. 9 fastest) used by every encode.
    static constexpr int kQuality = 3;

    // The bitrates (kbit/s, rising) of a stream at an output rate, as LAME's own table gives
    // them for the rate's MPEG version: MPEG-1 32 to 320, MPEG-2 8 to 160, MPEG-2.5 8 to 64;
    // for kInputSampleRateHz, whose rate is the input's, those of every version
    // (kEncoderBitratesKbps). None for a rate that MPEG audio lacks.
    static QList<int> bitratesAt(int outputRateHz);

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::codec
