#include "conversion/EncodingJob.h"

#include "codec/Encoder.h"
#include "core/AtomicOutput.h"

namespace tf::conversion {

EncodingJob::EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input,
                         std::unique_ptr<AtomicOutput> output)
    : ConversionJob(std::move(input), std::move(output)), encoder_(std::move(encoder))
{
    connect(encoder_.get(), &codec::Encoder::progress, this, &EncodingJob::reportProgress);
    connect(encoder_.get(), &codec::Encoder::ended, this, &EncodingJob::reportEnd);
}

EncodingJob::~EncodingJob() = default;

Result<> EncodingJob::prepare()
{
    if (!encoder_->prepare(input(), writtenOutput()))
        return Result<>::failure(QStringLiteral("the encoder cannot read the input as audio"));
    return {};
}

qint32 EncodingJob::total() const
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

} // namespace tf::conversion
