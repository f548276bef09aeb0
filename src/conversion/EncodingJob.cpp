#include "conversion/EncodingJob.h"

#include "codec/Encoder.h"
#include "conversion/OutputCheck.h"
#include "core/AtomicOutput.h"

namespace tf::conversion {

EncodingJob::EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input,
                         std::unique_ptr<core::AtomicOutput> output, const Settings& settings)
    : ConversionJob(std::move(input), std::move(output)), encoder_(std::move(encoder)), settings_(settings)
{
    connect(encoder_.get(), &codec::Encoder::progress, this, &EncodingJob::reportProgress);
    connect(encoder_.get(), &codec::Encoder::ended, this, &EncodingJob::reportEnd);
}

EncodingJob::~EncodingJob()
{
    finishBackgroundWork();
}

core::Result<> EncodingJob::prepareComponent()
{
    if (const core::Result<codec::PrepareFailure> prepared = encoder_->prepare(input(), writtenOutput());
        !prepared)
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

void EncodingJob::start(const Settings& settings)
{
    settings_ = settings;
    ConversionJob::start();
}

void EncodingJob::begin()
{
    if (settings_.bitrate)
        encoder_->setBitrate(*settings_.bitrate);
    if (settings_.halfRate)
        encoder_->setHalfRate(*settings_.halfRate);
    encoder_->start();
}

core::Result<> EncodingJob::verify(const QString& content) const
{
    const int rate = settings_.halfRate ? (*settings_.halfRate ? 22050 : 44100) : 0;
    return OutputCheck::checkMp3(content, input(), settings_.bitrate.value_or(0), rate);
}

} // namespace tf::conversion
