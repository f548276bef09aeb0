#pragma once

#include "EncoderScript.h"

#include "codec/Encoder.h"

namespace tf::fake {

// An encoder that follows a test's script step by step. It encodes with libmp3lame, as the
// test MP3 maker does, so what a run checks is real audio. Events are queued, as the
// real ones are.
class ScriptedEncoder : public codec::Encoder
{
    Q_OBJECT
public:
    explicit ScriptedEncoder(EncoderScript& script) : script_(script) {}

    void sendProgress(qint32 count);
    void finish(bool ok);

    core::Result<codec::PrepareFailure> prepare(const QString& input, core::AtomicOutput* output) override;
    void setBitrate(qint32 bitsPerSecond) override;
    void setSampleRate(int hertz) override;
    void setVbrQuality(int quality) override;
    void setAverageBitrate(qint32 bitsPerSecond) override;
    void start() override;
    qint32 total() const override { return script_.totalCount; }
    qint64 framesRead() const override { return inputFrames_; }
    void stop() override {}
    bool isBusy() const override { return busy_; }

private:
    EncoderScript& script_;
    QString input_;
    qint64 inputFrames_ = 0; // as the input's header tells them
    core::AtomicOutput* output_ = nullptr;
    qint32 bitrate_ = 128000;
    int sampleRateHz_ = codec::kFullSampleRateHz;
    bool busy_ = false;
};

} // namespace tf::fake
