#include "conversion/EncodingRun.h"

#include "core/AtomicOutput.h"

#include <cmath>

namespace tf::conversion {

const QString EncodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The encoding process has been stopped.");

EncodingRun::EncodingRun(core::AppState& state, core::MainControls& controls, project::ProjectList& list,
                         codec::EncoderFactory makeEncoder, EncodingSettings& settings,
                         platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), makeEncoder_(std::move(makeEncoder)),
      settings_(settings)
{
}

EncodingRun::~EncodingRun() = default;

QString EncodingRun::skippedExtension() const
{
    return QStringLiteral("mp3");
}

QString EncodingRun::outputExtension() const
{
    return QStringLiteral(".mp3");
}

QString EncodingRun::failureMessage() const
{
    return kFailureMessage;
}

QString EncodingRun::percentText(qint32 count, qint32 total)
{
    const double percent = total > 0 ? std::nearbyint(count * 100.0 / total) : 100.0;
    return QString::number(static_cast<qint64>(percent)) + QStringLiteral(" % encoded");
}

std::unique_ptr<ConversionJob> EncodingRun::newJob(const QString& input,
                                                   std::unique_ptr<core::AtomicOutput> output)
{
    return std::make_unique<EncodingJob>(makeEncoder_(), input, std::move(output));
}

core::Result<> EncodingRun::turnBegins()
{
    return settings_.readInto(held_, EncodingSettings::OnMissing::WriteDefault);
}

bool EncodingRun::convertsAsNow(const ConversionJob& job) const
{
    return static_cast<const EncodingJob&>(job).settings() == held_;
}

bool EncodingRun::mayWorkAhead()
{
    expected_ = held_;
    // A failure: the next turn ends the run.
    return settings_.readInto(expected_, EncodingSettings::OnMissing::Leave).ok();
}

void EncodingRun::startJob(ConversionJob& job, bool atTurn)
{
    static_cast<EncodingJob&>(job).start(atTurn ? held_ : expected_);
}

QString EncodingRun::progressText(const ConversionJob& job, qint32 count) const
{
    return percentText(count, job.total());
}

} // namespace tf::conversion
