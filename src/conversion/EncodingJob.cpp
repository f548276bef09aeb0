#include "conversion/EncodingJob.h"

#include "codec/PcmFileFacts.h"
#include "conversion/OutputCheck.h"

namespace tf::conversion {

EncodingJob::EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input, QString target,
                         const codec::EncoderSettings& settings)
    : ConversionJob(std::move(input), std::move(target), settings), encoder_(*this, std::move(encoder))
{
    connect(encoder_.get(), &codec::Encoder::progress, this, &EncodingJob::reportProgress);
    connect(encoder_.get(), &codec::Encoder::ended, this, &EncodingJob::reportEnd);
}

core::Result<> EncodingJob::prepareComponent()
{
    // Set before the encoder is prepared, which checks that the output rate has the bitrate.
    if (settings().bitrate)
        encoder_->setBitrate(*settings().bitrate);
    if (settings().sampleRateHz)
        encoder_->setSampleRate(*settings().sampleRateHz);
    if (settings().vbrQuality)
        encoder_->setVbrQuality(*settings().vbrQuality);
    if (settings().averageBitrate)
        encoder_->setAverageBitrate(*settings().averageBitrate);
    if (const core::Result<codec::PrepareFailure> prepared = encoder_->prepare(input(), output()); !prepared)
        return core::Result<>::failure(prepared.reason());
    return {};
}

qint32 EncodingJob::total() const
{
    return encoder_->total();
}

qint64 EncodingJob::lengthMs() const
{
    return encoder_->total();
}

qint64 EncodingJob::elapsedMs(qint32 count) const
{
    return count;
}

void EncodingJob::begin()
{
    encoder_->start();
}

core::Result<> EncodingJob::verify(const QString& content) const
{
    // The length is what the encoder read: a header may not tell it. A VBR or ABR stream's
    // frames have no one bitrate to check.
    const auto in = codec::PcmFileFacts::read(input());
    return OutputCheck::checkMp3(content, encoder_->framesRead(), in ? in.value().rate : 0,
                                 settings().constantBitrate() ? settings().bitrate.value_or(0) : 0,
                                 settings().sampleRateHz.value_or(0));
}

} // namespace tf::conversion
