#pragma once

#include "codec/Encoder.h"

#include <QStringList>

namespace tf::fake {

// An encoder driven step by step by the test. It encodes with the real command-line encoder
// (lame), so what a run checks is real audio. Events are queued, as the real ones are.
class ScriptedEncoder : public codec::Encoder
{
    Q_OBJECT
public:
    using Encoder::Encoder;

    QStringList calls; // "prepare <in>|<out>", "bitrate <n>", "halfrate <0|1>", "start"
    qint32 totalCount = 8;
    int manualStarts = 0;       // this many next starts wait for finish()
    bool failOnStart = false;   // the start ends unsuccessfully, writing nothing
    bool corruptOutput = false; // writes a file that is no MP3 and reports success

    void sendProgress(qint32 count);
    // Ends the work: writes the file first (ok), then ended() follows.
    void finish(bool ok);

    Result<codec::PrepareFailure> prepare(const QString& input, AtomicOutput* output) override;
    void setBitrate(qint32 bitsPerSecond) override;
    void setHalfRate(bool half) override;
    void start() override;
    qint32 total() const override { return totalCount; }
    void stop() override {}
    bool isBusy() const override { return busy_; }

private:
    QString input_;
    AtomicOutput* output_ = nullptr;
    qint32 bitrate_ = 128000;
    bool half_ = false;
    bool busy_ = false;
};

} // namespace tf::fake
