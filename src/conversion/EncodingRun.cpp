#include "conversion/EncodingRun.h"

#include "conversion/OutputCheck.h"
#include "core/AtomicOutput.h"
#include "core/MainControls.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tf::conversion {

const QString EncodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The encoding process has been stopped.");

EncodingRun::EncodingRun(AppState& state, MainControls& controls, ProjectList& list,
                         codec::EncoderFactory makeEncoder, EncodingSettings& settings,
                         platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), makeEncoder_(std::move(makeEncoder)),
      settings_(settings), filesAtOnce_(filesAtOnceOnThisMachine())
{
}

EncodingRun::~EncodingRun() = default;

void EncodingRun::setFilesAtOnce(int files)
{
    filesAtOnce_ = std::max(files, 1);
}

int EncodingRun::filesAtOnceOnThisMachine()
{
    const int processors = QThread::idealThreadCount();
    return processors > 2 ? processors - 1 : std::max(processors, 1);
}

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

Result<> EncodingRun::readStored(EncodingSettings::OnMissing missing, EncodingJob::Settings& settings) const
{
    using Kind = EncodingSettings::Stored::Kind;
    const EncodingSettings::Stored bitrate = settings_.readBitrate(missing);
    if (bitrate.kind == Kind::NotNumber)
        return Result<>::failure(QStringLiteral("the stored bitrate is not a number"));
    if (bitrate.kind == Kind::Row)
        settings.bitrate = EncodingSettings::bitrateOfRow(bitrate.row);
    const EncodingSettings::Stored rate = settings_.readSampleRate(missing);
    if (rate.kind == Kind::NotNumber)
        return Result<>::failure(QStringLiteral("the stored sample rate is not a number"));
    if (rate.kind == Kind::Row)
        settings.halfRate = rate.row == EncodingSettings::kHalfRateRow;
    return {};
}

std::unique_ptr<EncodingJob> EncodingRun::newJob(const QString& input, std::unique_ptr<AtomicOutput> output)
{
    auto job = std::make_unique<EncodingJob>(makeEncoder_(), input, std::move(output));
    EncodingJob* j = job.get();
    connect(j, &EncodingJob::progress, this, [this, j](qint32 count) {
        if (j == shown_.get())
            showProgress(count);
    });
    connect(j, &EncodingJob::ended, this, [this, j](const Result<>& result) { jobEnded(j, result); });
    return job;
}

Result<> EncodingRun::startFile(const QString& input, std::unique_ptr<AtomicOutput>& output)
{
    std::unique_ptr<EncodingJob> job = takeJobAhead();
    const auto encodeNow = [&]() -> Result<> {
        if (const Result<> opened = openOutput(*output); !opened)
            return opened;
        job = newJob(input, std::move(output));
        return job->prepare();
    };
    if (!job) {
        if (const Result<> prepared = encodeNow(); !prepared)
            return prepared;
    }
    if (const Result<> read = readStored(EncodingSettings::OnMissing::WriteDefault, held_); !read)
        return read;
    if (job->started() && job->settings() != held_) {
        // Encoded ahead with other settings than those of its turn: encoded again.
        if (const Result<> prepared = encodeNow(); !prepared)
            return prepared;
    }
    if (!job->started())
        job->start(held_);
    // What was encoded ahead with other settings would be encoded again at its turn: it is
    // encoded ahead anew.
    for (auto it = ahead_.begin(); it != ahead_.end();)
        it = it->second && it->second->settings() != held_ ? ahead_.erase(it) : std::next(it);
    output = job->takeOutput();
    shown_ = std::move(job);
    showJob();
    encodeAhead();
    return {};
}

std::unique_ptr<EncodingJob> EncodingRun::takeJobAhead()
{
    std::unique_ptr<EncodingJob> job;
    if (const auto it = ahead_.find(position()); it != ahead_.end())
        job = std::move(it->second);
    // Files before this one were skipped at their turn.
    ahead_.erase(ahead_.begin(), ahead_.upper_bound(position()));
    // A failure is left to the file's turn, which encodes it again; so is an input that has
    // changed since.
    if (job && ((job->outcome() && !*job->outcome()) || !job->inputUnchanged()))
        job.reset();
    return job;
}

void EncodingRun::encodeAhead()
{
    if (!isRunning())
        return;
    int encoding = shown_ && !shown_->outcome() ? 1 : 0;
    int kept = 0;
    for (const auto& [position, job] : ahead_) {
        if (job) {
            ++kept;
            encoding += job->outcome() ? 0 : 1;
        }
    }
    if (encoding >= filesAtOnce_ || kept >= kMostFilesAhead)
        return;
    EncodingJob::Settings expected = held_;
    if (!readStored(EncodingSettings::OnMissing::Leave, expected))
        return; // the next turn ends the run
    for (const FileAhead& file : filesAhead(kMostFilesAhead)) {
        if (encoding >= filesAtOnce_ || kept >= kMostFilesAhead)
            break;
        if (ahead_.count(file.position))
            continue;
        auto output = std::make_unique<AtomicOutput>(file.target);
        std::unique_ptr<EncodingJob> job;
        if (openOutput(*output)) {
            job = newJob(file.input, std::move(output));
            if (job->prepare()) {
                job->start(expected);
                ++encoding;
                ++kept;
            } else {
                job.reset();
            }
        }
        // A file that could not start here is left to its turn.
        ahead_[file.position] = std::move(job);
    }
}

void EncodingRun::showJob()
{
    const qint32 total = shown_->total();
    showFileProgress(total);
    const std::optional<Result<>>& outcome = shown_->outcome();
    if (total <= 0)
        controls_.setStatusText(percentText(0, 0));
    else if (outcome || shown_->count() > 0)
        showProgress(outcome ? total : shown_->count());
    if (outcome) {
        // Encoded ahead to its end: it ends at once, after its display has been seen.
        QMetaObject::invokeMethod(
            this,
            [this, job = QPointer<EncodingJob>(shown_.get())] {
                if (job && job == shown_.get())
                    componentEnded(*job->outcome());
            },
            Qt::QueuedConnection);
    }
}

void EncodingRun::showProgress(qint32 count)
{
    const qint32 total = shown_->total();
    controls_.setStatusText(percentText(count, total));
    controls_.setProgressValue(total > 0 ? count : 1);
}

void EncodingRun::jobEnded(EncodingJob* job, const Result<>& result)
{
    if (job == shown_.get())
        componentEnded(result);
    else
        encodeAhead();
}

void EncodingRun::stopFile()
{
    shown_.reset();
}

Result<> EncodingRun::verify(const QString& input, const QString& content)
{
    const EncodingJob::Settings& used = shown_->settings();
    const int rate = used.halfRate ? (*used.halfRate ? 22050 : 44100) : 0;
    return OutputCheck::checkMp3(content, input, used.bitrate.value_or(0), rate);
}

void EncodingRun::runEnded()
{
    shown_.reset();
    ahead_.clear();
}

} // namespace tf::conversion
