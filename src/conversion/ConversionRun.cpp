#include "conversion/ConversionRun.h"

#include "conversion/ConversionJob.h"
#include "conversion/FilesAtOnce.h"
#include "core/EventWait.h"
#include "core/FileAccess.h"
#include "core/FilePaths.h"
#include "core/ProgramIdentity.h"
#include "platform/MessageBoxes.h"
#include "project/ProjectList.h"
#include "state/AppState.h"
#include "state/MainControls.h"

#include <QPointer>

#include <algorithm>

namespace tf::conversion {

ConversionRun::ConversionRun(ConversionKind kind, state::AppState& state, state::MainControls& controls,
                             project::ProjectList& list, platform::MessageBoxes& messages, QObject* parent)
    : QObject(parent), kind_(std::move(kind)), controls_(controls), state_(state), list_(list),
      messages_(messages), filesAtOnce_(filesAtOnceOnThisMachine())
{
    displayInterval_.setSingleShot(true);
    displayInterval_.setInterval(kDisplayIntervalMs);
    connect(&displayInterval_, &QTimer::timeout, this, &ConversionRun::displayIntervalOver);
}

ConversionRun::~ConversionRun() = default;

void ConversionRun::setFilesAtOnce(int files)
{
    filesAtOnce_ = std::max(files, 1);
}

ConversionRun::SettingsNow ConversionRun::settingsNow(SettingsRead)
{
    return SettingsNow::success({});
}

bool ConversionRun::fileInWork() const
{
    return shown_ && shown_->working();
}

void ConversionRun::run()
{
    if (running_ || state_.playback.mp3Playing() || list_.currentIndex() < 0)
        return;
    running_ = true;
    ++state_.activeRuns;
    lastFailure_.clear();
    controls_.setListEnabled(false);

    entries_ = selectedEntries();
    for (position_ = 0; position_ < entries_.size(); ++position_) {
        const core::Result<> result = convertEntry(entries_[position_]);
        if (!result) {
            lastFailure_ = result.reason();
            break;
        }
    }
    dropJobs();
    entries_.clear();

    // The message stays as it always was; the file and the reason are its details.
    if (!lastFailure_.isEmpty())
        messages_.showWithDetails(kind_.failureMessage, lastFailure_, core::kProgramTitle,
                                  platform::MsgIcon::Critical);
    running_ = false;
    // A run started from the menu inside another run's wait leaves the controls to the outer
    // run, which is still working on a file.
    if (--state_.activeRuns == 0)
        restore();
}

QList<ConversionRun::Entry> ConversionRun::selectedEntries() const
{
    QList<Entry> entries;
    for (int i = 0; i < list_.count(); ++i) {
        if (list_.isSelected(i))
            entries.append({i, list_.text(i)});
    }
    return entries;
}

ConversionTarget ConversionRun::examine(const Entry& entry) const
{
    // During a run entries only join the list: the commands that remove or replace entries
    // wait for its end. Should one have gone all the same, the run ends here.
    if (entry.index >= list_.count() || list_.text(entry.index) != entry.text)
        return ConversionTarget::failed(QStringLiteral("the project list changed during the run"));
    if (!list_.isSelected(entry.index))
        return ConversionTarget::skipped(QStringLiteral("no longer selected"));
    return kind_.examine(entry.text);
}

QList<ConversionRun::FileAhead> ConversionRun::filesAhead(int wanted) const
{
    QList<FileAhead> files;
    QStringList replacedBefore; // by the files from the current one on
    for (int p = position_; p < entries_.size() && files.size() < wanted; ++p) {
        const ConversionTarget target = examine(entries_[p]);
        if (target.kind() == ConversionTarget::Kind::Fail)
            break;
        if (target.kind() == ConversionTarget::Kind::Skip)
            continue;
        const QString& input = entries_[p].text;
        if (replacedBefore.contains(core::files::canonicalPath(input)))
            break;
        replacedBefore << ConversionTarget::replacedFile(target.output());
        if (p > position_ && ahead_.count(p) == 0)
            files.append({p, input, target.output()});
    }
    return files;
}

core::Result<> ConversionRun::convertEntry(const Entry& entry)
{
    const ConversionTarget target = examine(entry);
    if (target.kind() == ConversionTarget::Kind::Skip)
        return {};
    const core::Result<> result = target.kind() == ConversionTarget::Kind::Fail
                                      ? core::Result<>::failure(target.reason())
                                      : convertFile(entry.text, target.output());
    if (!result)
        return core::Result<>::failure(entry.text + QStringLiteral(": ") + result.reason());
    return {};
}

core::Result<> ConversionRun::convertFile(const QString& input, const QString& target)
{
    const core::Result<> started = startFile(input, target);
    if (!started)
        return started;
    const std::optional<core::Result<>> ended = waitForFileEnd();
    if (!ended) {
        // The program is quitting: the output is dropped with the component's work.
        shown_.reset();
        return core::Result<>::failure(QStringLiteral("the program is closing"));
    }
    if (!*ended)
        return *ended;
    return shown_->nameOutput();
}

std::unique_ptr<ConversionJob> ConversionRun::makeJob(const QString& input, const QString& target,
                                                      const codec::EncoderSettings& settings)
{
    std::unique_ptr<ConversionJob> job = kind_.makeJob(input, target, settings);
    ConversionJob* j = job.get();
    connect(j, &ConversionJob::progress, this, [this, j] { jobProgress(j); });
    connect(j, &ConversionJob::ended, this, [this, j] { jobEnded(j); });
    return job;
}

core::Result<> ConversionRun::startFile(const QString& input, const QString& target)
{
    std::unique_ptr<ConversionJob> job = takeJobAhead();
    const SettingsNow settings = settingsNow(SettingsRead::ForTurn);
    if (!settings)
        return core::Result<>::failure(settings.reason());
    if (!job || job->settings() != settings.value()) {
        // Nothing done ahead, or done with other settings than its turn reads: done now.
        job = makeJob(input, target, settings.value());
        if (const core::Result<> prepared = job->prepare(); !prepared)
            return prepared;
    }
    if (!job->started())
        job->start();
    // What was done ahead with other settings than a turn would read now is done ahead anew.
    for (auto it = ahead_.begin(); it != ahead_.end();)
        it = it->second->settings() != settings.value() ? ahead_.erase(it) : std::next(it);
    shown_ = std::move(job);
    showJob();
    workAhead();
    return {};
}

std::unique_ptr<ConversionJob> ConversionRun::takeJobAhead()
{
    std::unique_ptr<ConversionJob> job;
    if (const auto it = ahead_.find(position_); it != ahead_.end())
        job = std::move(it->second);
    // Files before this one were skipped at their turn.
    ahead_.erase(ahead_.begin(), ahead_.upper_bound(position_));
    if (job)
        job->finishPreparing();
    // A failure is left to the file's turn, which does it again; so is an input that has
    // changed since.
    if (job && ((job->outcome() && !*job->outcome()) || !job->inputUnchanged()))
        job.reset();
    return job;
}

void ConversionRun::workAhead()
{
    if (!running_)
        return;
    int working = shown_ && shown_->working() ? 1 : 0;
    for (const auto& [position, job] : ahead_)
        working += job->outcome() ? 0 : 1;
    const int kept = static_cast<int>(ahead_.size());
    const int wanted = std::min(filesAtOnce_ - working, kMostFilesAhead - kept);
    if (wanted <= 0)
        return;
    // A failure: the next turn ends the run.
    const SettingsNow settings = settingsNow(SettingsRead::Ahead);
    if (!settings)
        return;
    for (const FileAhead& file : filesAhead(wanted)) {
        // Prepared on the pool, and begun as soon as it is ready; one that fails is left to
        // its turn, which does it again.
        std::unique_ptr<ConversionJob> job = makeJob(file.input, file.target, settings.value());
        job->prepareInBackground();
        job->start();
        ahead_[file.position] = std::move(job);
    }
}

void ConversionRun::jobProgress(ConversionJob* job)
{
    if (job != shown_.get())
        return;
    if (displayInterval_.isActive())
        progressWaits_ = true;
    else
        showProgress(job->count());
}

void ConversionRun::displayIntervalOver()
{
    if (progressWaits_ && shown_)
        showProgress(shown_->count());
}

void ConversionRun::jobEnded(ConversionJob* job)
{
    if (job == shown_.get())
        componentEnded(*job->outcome());
    else
        workAhead();
}

void ConversionRun::showJob()
{
    const qint32 total = shown_->total();
    // A total of 0 cannot be divided: the bar shows full, the file counts as all done.
    controls_.setProgressMax(total > 0 ? total : 1);
    if (total <= 0)
        controls_.setProgressValue(1);
    controls_.setProgressVisible(true);
    controls_.setStatusTextVisible(true);
    controls_.setAllButtonsEnabled(false);
    displayInterval_.stop();
    progressWaits_ = false;
    const std::optional<core::Result<>>& outcome = shown_->outcome();
    if (total <= 0)
        controls_.setStatusText(kind_.progressText(*shown_, 0));
    else if (outcome || shown_->count() > 0)
        showProgress(outcome ? total : shown_->count());
    if (outcome) {
        // Done ahead to its end: it ends at once, after its display has been seen.
        QMetaObject::invokeMethod(
            this,
            [this, job = QPointer<ConversionJob>(shown_.get())] {
                if (job && job == shown_.get())
                    componentEnded(*job->outcome());
            },
            Qt::QueuedConnection);
    }
}

void ConversionRun::showProgress(qint32 count)
{
    const qint32 total = shown_->total();
    controls_.setStatusText(kind_.progressText(*shown_, count));
    controls_.setProgressValue(total > 0 ? count : 1);
    progressWaits_ = false;
    displayInterval_.start();
}

void ConversionRun::componentEnded(const core::Result<>& result)
{
    // The last progress that waited for its display is seen before the end.
    if (progressWaits_)
        showProgress(shown_->count());
    displayInterval_.stop();
    controls_.resetAfterComponentEnd();
    emit fileEnded(result);
}

void ConversionRun::dropJobs()
{
    displayInterval_.stop();
    progressWaits_ = false;
    shown_.reset();
    ahead_.clear();
}

std::optional<core::Result<>> ConversionRun::waitForFileEnd()
{
    std::optional<core::Result<>> ended;
    const QMetaObject::Connection keep = connect(this, &ConversionRun::fileEnded, this,
                                                 [&ended](const core::Result<>& result) { ended = result; });
    // Without a result only when the program quits.
    core::waitWhile([&ended] { return !ended; }, this, &ConversionRun::fileEnded);
    disconnect(keep);
    return ended;
}

void ConversionRun::restore()
{
    controls_.setListEnabled(true);
    controls_.setProgressVisible(false);
    controls_.setStatusTextVisible(false);
    controls_.setAllButtonsEnabled(true);
}

} // namespace tf::conversion
