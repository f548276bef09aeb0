/*
 * Supplies the decoding specifics to ConversionRun: "wav" entries are skipped, outputs end in
 * ".wav", a failure shows the fixed message, each job gets a new decoder from the factory, and
 * progress is shown as seconds.
 */
#include "conversion/DecodingRun.h"

#include "conversion/DecodingJob.h"
#include "core/AtomicOutput.h"
#include "playback/Transport.h"

namespace tf::conversion {

const QString DecodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The decoding process has been stopped.");

DecodingRun::DecodingRun(core::AppState& state, core::MainControls& controls, project::ProjectList& list,
                         codec::PlayerFactory makeDecoder, platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), makeDecoder_(std::move(makeDecoder))
{
}

QString DecodingRun::skippedExtension() const
{
    // Lower case and without a dot, as ConversionTarget::examine compares it.
    return QStringLiteral("wav");
}

QString DecodingRun::outputExtension() const
{
    // With the dot, as it is appended to the stem.
    return QStringLiteral(".wav");
}

QString DecodingRun::failureMessage() const
{
    return kFailureMessage;
}

std::unique_ptr<ConversionJob> DecodingRun::newJob(const QString& input,
                                                   std::unique_ptr<core::AtomicOutput> output)
{
    // The factory is called per job, so jobs run ahead never share a decoder.
    return std::make_unique<DecodingJob>(makeDecoder_(), input, std::move(output));
}

void DecodingRun::startJob(ConversionJob& job, bool)
{
    // A decoding job starts the same way at its turn as ahead of it.
    job.start();
}

QString DecodingRun::progressText(const ConversionJob& job, qint32 count) const
{
    // The cast holds because every job of this run comes from newJob.
    return playback::Transport::secondsText(count, static_cast<const DecodingJob&>(job).decoder()) +
           QStringLiteral(" seconds done");
}

} // namespace tf::conversion
