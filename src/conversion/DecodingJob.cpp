#include "conversion/DecodingJob.h"

#include "codec/Player.h"
#include "conversion/OutputCheck.h"
#include "core/AtomicOutput.h"

namespace tf::conversion {

DecodingJob::DecodingJob(std::unique_ptr<codec::Player> decoder, QString input,
                         std::unique_ptr<core::AtomicOutput> output)
    : ConversionJob(std::move(input), std::move(output)), decoder_(std::move(decoder))
{
    connect(decoder_.get(), &codec::Player::progress, this, &DecodingJob::reportProgress);
    connect(decoder_.get(), &codec::Player::ended, this, &DecodingJob::reportEnd);
}

DecodingJob::~DecodingJob()
{
    finishBackgroundWork();
}

core::Result<> DecodingJob::prepareComponent()
{
    if (const core::Result<codec::OpenFailure> opened = decoder_->open(input(), writtenOutput()); !opened)
        return core::Result<>::failure(opened.reason());
    return {};
}

qint32 DecodingJob::total() const
{
    return decoder_->frameCount();
}

qint64 DecodingJob::lengthMs() const
{
    return decoder_->lengthMs();
}

core::Result<> DecodingJob::verify(const QString& content) const
{
    return OutputCheck::checkWav(content, input());
}

void DecodingJob::begin()
{
    decoder_->start();
}

} // namespace tf::conversion
