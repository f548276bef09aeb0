#include "conversion/DecodingJob.h"

#include "codec/Player.h"
#include "core/AtomicOutput.h"

namespace tf::conversion {

DecodingJob::DecodingJob(std::unique_ptr<codec::Player> decoder, QString input,
                         std::unique_ptr<AtomicOutput> output)
    : ConversionJob(std::move(input), std::move(output)), decoder_(std::move(decoder))
{
    connect(decoder_.get(), &codec::Player::progress, this, &DecodingJob::reportProgress);
    connect(decoder_.get(), &codec::Player::ended, this, &DecodingJob::reportEnd);
}

DecodingJob::~DecodingJob() = default;

Result<> DecodingJob::prepare()
{
    if (!decoder_->open(input(), writtenOutput()))
        return Result<>::failure(QStringLiteral("the player cannot read the input as MPEG audio"));
    return {};
}

qint32 DecodingJob::total() const
{
    return decoder_->frameCount();
}

void DecodingJob::begin()
{
    decoder_->start();
}

} // namespace tf::conversion
