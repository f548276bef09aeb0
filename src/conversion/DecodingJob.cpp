/*
 * Decodes one file with a decoder held in a job component, whose progress and end signals feed the
 * job's reporting. Preparing opens the input and the job's unnamed output, begin starts the
 * decoder, and before the output is named, verify checks it against the WAV the decoder says it
 * wrote. Total, length and elapsed times all come from the decoder.
 */
#include "conversion/DecodingJob.h"

#include "conversion/OutputCheck.h"
#include "core/FileAccess.h"

namespace tf::conversion {

// Decoding takes no encoder settings, hence the empty settings.
DecodingJob::DecodingJob(std::unique_ptr<codec::Player> decoder, QString input, QString target)
    : ConversionJob(std::move(input), std::move(target), {}), decoder_(*this, std::move(decoder))
{
    // Connected at construction, so progress and end emitted once begin() starts the decoder reach
    // the job.
    connect(decoder_.get(), &codec::Player::progress, this, &DecodingJob::reportProgress);
    connect(decoder_.get(), &codec::Player::ended, this, &DecodingJob::reportEnd);
}

core::Result<> DecodingJob::prepareComponent()
{
    // The decoder writes into output(), not the target; the target is named only after verify
    // passes.
    if (const core::Result<codec::OpenFailure> opened = decoder_->open(input(), output()); !opened)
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

qint64 DecodingJob::elapsedMs(qint32 count) const
{
    return decoder_->elapsedMs(count);
}

core::Result<> DecodingJob::verify(const QString& content) const
{
    // The decoder read the input through the descriptor it opened: a file removed or changed
    // meanwhile is not the one the output stands for.
    if (!inputUnchanged())
        return core::Result<>::failure(core::files::factsOf(input()).exists
                                           ? QStringLiteral("the input was changed while it was decoded")
                                           : QStringLiteral("the input can no longer be read"));
    // Without the decoder's account of what it wrote there is nothing to check the WAV against, so
    // the job fails.
    const std::optional<codec::DecodedStream> decoded = decoder_->decoded();
    if (!decoded)
        return core::Result<>::failure(QStringLiteral("the decoder did not tell what it wrote"));
    return OutputCheck::checkWav(content, decoded->samples, decoded->rate);
}

QStringList DecodingJob::notes() const
{
    const std::optional<codec::DecodedStream> decoded = decoder_->decoded();
    // No notes when the decoder has no decoded stream to tell of.
    return decoded ? decoded->notes() : QStringList();
}

void DecodingJob::begin()
{
    decoder_->start();
}

} // namespace tf::conversion
