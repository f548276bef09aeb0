#include "cli/BatchDriver.h"

#include "cli/Console.h"
#include "cli/InputCollector.h"
#include "cli/JsonRecord.h"
#include "cli/StopSignals.h"
#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FilePaths.h"

#include <QDir>
#include <QEventLoop>
#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace tf::cli {

namespace {

QString duration(double seconds)
{
    const qint64 s = std::max<qint64>(0, std::llround(seconds));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

BatchDriver::BatchDriver(Console& console, StopSignals& stop, conversion::ConversionKind kind,
                         Options options)
    : console_(console), stop_(stop), kind_(std::move(kind)), options_(std::move(options)),
      // A stream's output is an unnamed file of the temporary folder until it is written out.
      streamTarget_(QDir::tempPath() + QStringLiteral("/tunefold-cli-stream") + kind_.outputExtension)
{
    bar_.setInterval(100);
    connect(&bar_, &QTimer::timeout, this, &BatchDriver::showProgress);
}

BatchDriver::~BatchDriver() = default;

conversion::ConversionTarget BatchDriver::examine(const QString& entry) const
{
    if (entry == options_.streamEntry)
        return conversion::ConversionTarget::convertedInto(streamTarget_);
    // Every entry was named (a folder's are never hidden): a hidden file is converted too.
    conversion::ConversionTarget target =
        kind_.examine(entry, options_.outputFolder, conversion::ConversionTarget::HiddenFiles::Converted);
    if (options_.toStandardOutput && target.kind() == conversion::ConversionTarget::Kind::Convert)
        return conversion::ConversionTarget::convertedInto(streamTarget_);
    return target;
}

QString BatchDriver::collision(const QStringList& entries) const
{
    // The same file named twice is converted once.
    QStringList inputs;
    QList<conversion::ConversionTarget> targets;
    QSet<QString> seen;
    for (const QString& entry : entries) {
        const QString canonical =
            entry == options_.streamEntry ? QString() : core::files::canonicalPath(entry);
        const QString key = canonical.isEmpty() ? entry : canonical;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        inputs.append(entry);
        targets.append(examine(entry));
    }
    QSet<QString> converted;
    for (int i = 0; i < targets.size(); ++i) {
        if (targets[i].kind() == conversion::ConversionTarget::Kind::Convert)
            converted.insert(core::files::canonicalPath(inputs[i]));
    }
    QSet<QString> outputs;
    for (int i = 0; i < targets.size(); ++i) {
        const conversion::ConversionTarget& target = targets[i];
        if (target.replacesInput())
            return QStringLiteral("%1: %2").arg(Console::shown(inputs[i]), target.reason());
        if (target.kind() != conversion::ConversionTarget::Kind::Convert)
            continue;
        const QString replaced = conversion::ConversionTarget::replacedFile(target.output());
        const QString replacedCanonical = core::files::canonicalPath(replaced);
        if (converted.contains(replaced) ||
            (!replacedCanonical.isEmpty() && converted.contains(replacedCanonical)))
            return QStringLiteral("%1: the output %2 is one of the inputs")
                .arg(Console::shown(inputs[i]), Console::shown(target.output()));
        if (outputs.contains(replaced))
            return QStringLiteral("%1: another input has the same output %2")
                .arg(Console::shown(inputs[i]), Console::shown(target.output()));
        outputs.insert(replaced);
    }
    return QString();
}

QString BatchDriver::clash(const QString& input, const conversion::ConversionTarget& target) const
{
    if (options_.toStandardOutput || target.kind() != conversion::ConversionTarget::Kind::Convert)
        return QString();
    const QString replaced = conversion::ConversionTarget::replacedFile(target.output());
    const QString replacedCanonical = core::files::canonicalPath(replaced);
    if (knownInputs_.contains(replaced) ||
        (!replacedCanonical.isEmpty() && knownInputs_.contains(replacedCanonical)))
        return QStringLiteral("the output %1 is one of the inputs").arg(Console::shown(target.output()));
    if (knownOutputs_.contains(replaced))
        return QStringLiteral("another input has the same output %1").arg(Console::shown(target.output()));
    if (knownOutputs_.contains(core::files::canonicalPath(input)))
        return QStringLiteral("the input is the output of another input");
    return QString();
}

void BatchDriver::remember(const QString& input, const conversion::ConversionTarget& target)
{
    if (options_.toStandardOutput || target.kind() != conversion::ConversionTarget::Kind::Convert)
        return;
    knownInputs_.insert(core::files::canonicalPath(input));
    knownOutputs_.insert(conversion::ConversionTarget::replacedFile(target.output()));
}

QString BatchDriver::inputPath(const QString& entry) const
{
    return entry == options_.streamEntry ? options_.streamPath : entry;
}

int BatchDriver::run(InputCollector& inputs)
{
    inputs_ = &inputs;
    // The arguments' entries are known now: a batch whose outputs would replace its inputs is
    // refused before anything starts.
    const QStringList arguments = inputs.argumentEntries();
    if (!options_.toStandardOutput) {
        if (const QString refused = collision(arguments); !refused.isEmpty()) {
            console_.error(QStringLiteral("tunefold-cli: refused, nothing was started: ") + refused);
            return 2;
        }
        for (const QString& entry : arguments) {
            if (entry != options_.streamEntry)
                remember(entry, examine(entry));
        }
    }
    clock_.start();
    const QMetaObject::Connection onStop =
        connect(&stop_, &StopSignals::stopRequested, this, &BatchDriver::stopAll);
    if (console_.showsProgress() && !options_.dryRun)
        bar_.start();
    QEventLoop loop;
    const QMetaObject::Connection onEnd = connect(this, &BatchDriver::over, &loop, &QEventLoop::quit);
    pump();
    if (!over_)
        loop.exec();
    disconnect(onStop);
    disconnect(onEnd);
    bar_.stop();
    listWait_.reset();
    console_.clearProgress();

    // A reader of standard output that has gone ends the work without a word, as SIGPIPE would.
    if (brokenPipe_ || console_.readerGone())
        return Console::kReaderGoneExit;
    const bool stopped = stop_.received() != 0;
    // A batch of nothing is no success: a folder without the files, an empty list.
    const bool nothing = taken_ == 0 && !stopped;
    if (nothing)
        console_.error(QStringLiteral("tunefold-cli %1: no input found").arg(options_.command));
    summarise(stopped);
    if (stopped)
        return stop_.exitCode();
    return failed_ > 0 || listProblem_ || nothing ? 1 : 0;
}

void BatchDriver::pumpLater()
{
    if (pumpQueued_)
        return;
    pumpQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        pumpQueued_ = false;
        pump();
    });
}

void BatchDriver::pump()
{
    using Kind = InputCollector::Pulled::Kind;
    // A bounded share of the work at a time, so that the event loop hears of the jobs' ends
    // and of a stop while an endless list is read.
    constexpr int kStepsAtOnce = 64;
    for (int step = 0; step < kStepsAtOnce; ++step) {
        // The results are shown in the order of the entries: entries ended after one that is
        // still at work wait, a bounded number of them.
        if (over_ || inputsEnded_ || stop_.received() || console_.readerGone() ||
            int(running_.size()) >= options_.jobs || waiting_.size() >= kMostWaiting)
            break;
        InputCollector::Pulled pulled = inputs_->next();
        switch (pulled.kind) {
        case Kind::Entry:
            take(pulled.entry, pulled.listed);
            break;
        case Kind::Address:
            // An address in a playlist names no local file: told, and left out.
            settle(nextNumber_++, {Outcome::LeftOut, pulled.entry, QString(),
                                   QStringLiteral("an address, not a local file")});
            ++taken_;
            break;
        case Kind::Problem:
            listProblem_ = true;
            console_.error(QStringLiteral("tunefold-cli %1: %2").arg(options_.command, pulled.reason));
            break;
        case Kind::Again:
            break;
        case Kind::Wait: {
            const int fd = inputs_->waitingDescriptor();
            if (!listWait_ || listWait_->socket() != fd) {
                listWait_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
                connect(listWait_.get(), &QSocketNotifier::activated, this, [this] {
                    listWait_->setEnabled(false);
                    pump();
                });
            }
            listWait_->setEnabled(true);
            return;
        }
        case Kind::End:
            inputsEnded_ = true;
            break;
        }
        if (step + 1 == kStepsAtOnce)
            pumpLater();
    }
    if (console_.readerGone()) {
        stopAll();
        return;
    }
    endWhenDone();
}

void BatchDriver::endWhenDone()
{
    if (over_ || !running_.empty() || !(inputsEnded_ || stop_.received()))
        return;
    over_ = true;
    emit over();
}

void BatchDriver::summarise(bool stopped)
{
    const int notDone = taken_ - converted_ - skipped_ - failed_;
    if (console_.json())
        console_.object(JsonRecord::summary(options_.command, converted_, failed_, skipped_));
    QString summary;
    if (options_.dryRun)
        summary = QStringLiteral("dry run: %1 would be %2, %3 skipped, %4 failed, nothing was written")
                      .arg(converted_)
                      .arg(kind_.doneWord)
                      .arg(skipped_)
                      .arg(failed_);
    else
        summary = QStringLiteral("%1 %2, %3 skipped, %4 failed")
                      .arg(converted_)
                      .arg(kind_.doneWord)
                      .arg(skipped_)
                      .arg(failed_);
    if (stopped)
        summary = QStringLiteral("stopped: ") + summary + QStringLiteral(", %1 not done").arg(notDone);
    if (!options_.dryRun)
        summary += QStringLiteral(" in %1 s").arg(clock_.elapsed() / 1000.0, 0, 'f', 1);
    if (stopped || failed_ > 0)
        console_.error(summary);
    else
        console_.note(summary);
}

void BatchDriver::take(const QString& input, bool listed)
{
    // The same file named twice is converted once. A listed name that names no file is not
    // kept, so that an endless list of names takes no more memory than the files it names.
    const QString canonical = input == options_.streamEntry ? QString() : core::files::canonicalPath(input);
    const QString key = canonical.isEmpty() ? input : canonical;
    if (seen_.contains(key))
        return;
    if (!canonical.isEmpty() || !listed)
        seen_.insert(key);
    ++taken_;
    const qint64 number = nextNumber_++;
    conversion::ConversionTarget target = examine(input);
    if (listed) {
        if (const QString clashing = clash(input, target); !clashing.isEmpty())
            target = conversion::ConversionTarget::failed(clashing);
        remember(input, target);
    }
    const QString shownOutput = options_.toStandardOutput ? QStringLiteral("-") : target.output();
    if (target.kind() == conversion::ConversionTarget::Kind::Skip) {
        // An entry of the type the conversion does not take is passed over; any other skipped
        // entry is missing or refused, a failure the user hears of, as is an entry of the
        // other type whose output was to go to standard output.
        const bool passedOver = core::paths::extension(input).toLower() == kind_.skippedExtension;
        settle(number, {passedOver && !options_.toStandardOutput ? Outcome::Skipped : Outcome::Failed, input,
                        QString(), target.reason()});
        return;
    }
    if (target.kind() == conversion::ConversionTarget::Kind::Fail) {
        settle(number, {Outcome::Failed, input, QString(), target.reason()});
        return;
    }
    const bool exists = !options_.toStandardOutput && core::files::factsOf(target.output()).exists;
    if (options_.noClobber && exists) {
        settle(number, {Outcome::Skipped, input, target.output(), core::AtomicOutput::kTargetExists});
        return;
    }
    std::unique_ptr<conversion::ConversionJob> job =
        kind_.makeJob(inputPath(input), target.output(), options_.settings);
    // An output that appears while the file is converted is kept, too.
    if (options_.noClobber && !options_.toStandardOutput)
        job->keepExistingTarget();
    else if (options_.force)
        job->replaceProtectedTarget();
    if (options_.dryRun) {
        // What the run would find before its work, its input's header read, nothing written.
        if (const core::Result<> checked = job->check(); !checked)
            settle(number, {Outcome::Failed, input, shownOutput, checked.reason()});
        else
            settle(number, {Outcome::Done, input, shownOutput, QString(), exists});
        return;
    }
    // What a run that died while writing this output left beside it goes first.
    if (!options_.toStandardOutput)
        core::AtomicOutput::removeStaleParts(target.output());
    if (const core::Result<> prepared = job->prepare(); !prepared) {
        settle(number, {Outcome::Failed, input, shownOutput, prepared.reason()});
        return;
    }
    knownMs_ += job->lengthMs();
    ++known_;
    conversion::ConversionJob* j = job.get();
    // Queued: the job is destroyed in its end's handler, never inside its own signal.
    connect(
        j, &conversion::ConversionJob::ended, this,
        [this, j](const core::Result<>& result) { finish(j, result); }, Qt::QueuedConnection);
    running_[j] = Running{number, input, std::move(job)};
    j->start();
}

void BatchDriver::finish(conversion::ConversionJob* job, const core::Result<>& result)
{
    const auto it = running_.find(job);
    if (it == running_.end())
        return;
    const qint64 number = it->second.number;
    const QString input = it->second.input;
    const QString output = options_.toStandardOutput ? QStringLiteral("-") : job->target();
    // The component has ended and the output has been checked.
    core::Result<> outcome = result;
    if (result && options_.toStandardOutput) {
        if (const core::Result<conversion::ConversionJob::CopyFailure> copied =
                job->copyOutputTo(STDOUT_FILENO);
            !copied) {
            if (copied.code() == conversion::ConversionJob::CopyFailure::BrokenPipe) {
                brokenPipe_ = true;
                stopAll();
                return;
            }
            outcome = core::Result<>::failure(QStringLiteral("standard output cannot be written: ") +
                                              copied.reason());
        }
    } else if (result) {
        outcome = job->nameOutput();
    }
    doneMs_ += job->lengthMs();
    const QStringList notes = outcome ? job->notes() : QStringList();
    running_.erase(it); // drops what was not named
    if (outcome)
        settle(number, {Outcome::Done, input, output, QString(), false, notes});
    else if (options_.noClobber && outcome.reason() == core::AtomicOutput::kTargetExists)
        settle(number, {Outcome::Skipped, input, output, outcome.reason()});
    else
        settle(number, {Outcome::Failed, input, output, outcome.reason()});
    pump();
}

void BatchDriver::settle(qint64 number, Report report)
{
    switch (report.outcome) {
    case Outcome::Done:
        ++converted_;
        break;
    case Outcome::Skipped:
    case Outcome::LeftOut:
        ++skipped_;
        break;
    case Outcome::Failed:
        ++failed_;
        break;
    }
    waiting_.emplace(number, std::move(report));
    for (auto next = waiting_.begin(); next != waiting_.end() && next->first == nextShown_;
         next = waiting_.begin()) {
        show(next->second);
        waiting_.erase(next);
        ++nextShown_;
    }
}

void BatchDriver::showWaiting()
{
    for (const auto& [number, report] : waiting_)
        show(report);
    waiting_.clear();
}

void BatchDriver::show(const Report& report)
{
    if (console_.readerGone())
        return;
    const bool dry = options_.dryRun;
    QString status;
    switch (report.outcome) {
    case Outcome::Done:
        status = dry ? QStringLiteral("would-") + options_.command : kind_.doneWord;
        break;
    case Outcome::Skipped:
    case Outcome::LeftOut:
        status = dry ? QStringLiteral("would-skip") : QStringLiteral("skipped");
        break;
    case Outcome::Failed:
        status = dry ? QStringLiteral("would-fail") : QStringLiteral("failed");
        break;
    }
    // A failure, or an entry left out, is told on standard error, --quiet or not.
    const bool problem = report.outcome == Outcome::Failed || report.outcome == Outcome::LeftOut;
    const QString& input = report.input;
    const QString& output = report.output;
    // A reason names the stream read whole by what it is.
    QString reason = report.reason;
    if (input == options_.streamEntry && !options_.streamPath.isEmpty())
        reason.replace(options_.streamPath, options_.streamName);
    QString line =
        reason.isEmpty()
            ? QStringLiteral("%1 %2 -> %3").arg(status, Console::shown(input), Console::shown(output))
            : QStringLiteral("%1 %2: %3").arg(status, Console::shown(input), reason);
    if (report.replaces)
        line += QStringLiteral(" (replacing it)");
    const QString message =
        QStringLiteral("tunefold-cli %1: %2: %3").arg(options_.command, Console::shown(input), reason);
    if (console_.json()) {
        QJsonObject record = JsonRecord::file(options_.command, input, status, output, reason);
        if (dry && !output.isEmpty() && reason.isEmpty())
            record.insert(QStringLiteral("replaces"), report.replaces);
        if (!report.notes.isEmpty())
            record.insert(QStringLiteral("note"), report.notes.join(QStringLiteral("; ")));
        if (problem)
            console_.problem(message, record);
        else if (!console_.quiet())
            console_.object(record);
        return;
    }
    if (problem)
        console_.problem(message, line);
    else
        console_.result(line);
    for (const QString& note : report.notes)
        console_.note(
            QStringLiteral("tunefold-cli %1: %2: %3").arg(options_.command, Console::shown(input), note));
}

void BatchDriver::showProgress()
{
    const int ended = converted_ + skipped_ + failed_;
    QString current;
    qint64 runningDoneMs = 0;
    for (const auto& [job, running] : running_) {
        runningDoneMs += qint64(job->done() * double(job->lengthMs()));
        current += QStringLiteral("  %1 %2%")
                       .arg(core::paths::fileName(Console::shown(running.input)).left(24))
                       .arg(int(job->done() * 100));
    }
    QString eta;
    const qint64 doneMs = doneMs_ + runningDoneMs;
    const qsizetype left = inputs_->entriesLeft();
    if (doneMs > 0 && known_ > 0 && clock_.elapsed() > 500) {
        // Files not yet read count as long as the average of those read.
        const int unknown = int(left);
        const double totalMs = double(knownMs_) + double(unknown) * double(knownMs_) / known_;
        const double seconds = clock_.elapsed() / 1000.0 * (totalMs - double(doneMs)) / double(doneMs);
        eta = QStringLiteral("  %1 left").arg(duration(seconds));
    }
    // A list still read may give more.
    const QString total =
        QString::number(taken_ + left) + (inputs_->listsLeft() ? QStringLiteral("+") : QString());
    console_.progress(QStringLiteral("[%1/%2]%3%4").arg(ended).arg(total, current, eta));
}

void BatchDriver::stopAll()
{
    bar_.stop();
    // Each job stops its component and drops its unnamed output; the entries ended after one
    // of them are told.
    running_.clear();
    showWaiting();
    listWait_.reset();
    over_ = true;
    emit over();
}

} // namespace tf::cli
