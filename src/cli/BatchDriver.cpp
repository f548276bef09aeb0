#include "cli/BatchDriver.h"

#include "cli/Console.h"
#include "cli/JsonRecord.h"
#include "cli/StopSignals.h"
#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FilePaths.h"

#include <QDir>
#include <QEventLoop>
#include <QSet>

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
    : console_(console), stop_(stop), kind_(std::move(kind)), options_(std::move(options))
{
    bar_.setInterval(100);
    connect(&bar_, &QTimer::timeout, this, &BatchDriver::showProgress);
}

BatchDriver::~BatchDriver() = default;

QString BatchDriver::collision() const
{
    QSet<QString> inputs; // of the files converted
    for (int i = 0; i < targets_.size(); ++i) {
        if (targets_[i].kind() == conversion::ConversionTarget::Kind::Convert)
            inputs.insert(core::files::canonicalPath(entries_[i]));
    }
    QSet<QString> outputs;
    for (int i = 0; i < targets_.size(); ++i) {
        const conversion::ConversionTarget& target = targets_[i];
        if (target.replacesInput())
            return QStringLiteral("%1: %2").arg(Console::shown(entries_[i]), target.reason());
        if (target.kind() != conversion::ConversionTarget::Kind::Convert)
            continue;
        const QString replaced = conversion::ConversionTarget::replacedFile(target.output());
        const QString replacedCanonical = core::files::canonicalPath(replaced);
        if (inputs.contains(replaced) || (!replacedCanonical.isEmpty() && inputs.contains(replacedCanonical)))
            return QStringLiteral("%1: the output %2 is one of the inputs")
                .arg(Console::shown(entries_[i]), Console::shown(target.output()));
        if (outputs.contains(replaced))
            return QStringLiteral("%1: another input has the same output %2")
                .arg(Console::shown(entries_[i]), Console::shown(target.output()));
        outputs.insert(replaced);
    }
    return QString();
}

QString BatchDriver::inputPath(int index) const
{
    const QString& entry = entries_[index];
    return entry == QLatin1String("-") ? options_.standardInputPath : entry;
}

int BatchDriver::run(const QStringList& entries)
{
    // A stream's output is an unnamed file of the temporary folder until it is written out.
    const QString streamTarget =
        QDir::tempPath() + QStringLiteral("/tunefold-cli-stream") + kind_.outputExtension;
    // The same file named twice is converted once.
    QSet<QString> seen;
    for (const QString& entry : entries) {
        const QString canonical = entry == QLatin1String("-") ? QString() : core::files::canonicalPath(entry);
        const QString key = canonical.isEmpty() ? entry : canonical;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries_.append(entry);
        if (entry == QLatin1String("-")) {
            targets_.append(conversion::ConversionTarget::convertedInto(streamTarget));
            continue;
        }
        conversion::ConversionTarget target = kind_.examine(entry, options_.outputFolder);
        if (options_.toStandardOutput && target.kind() == conversion::ConversionTarget::Kind::Convert)
            target = conversion::ConversionTarget::convertedInto(streamTarget);
        targets_.append(target);
    }
    if (!options_.toStandardOutput) {
        if (const QString refused = collision(); !refused.isEmpty()) {
            console_.error(QStringLiteral("tunefold-cli: refused, nothing was started: ") + refused);
            return 2;
        }
    }
    clock_.start();
    if (options_.dryRun) {
        reportPlan();
    } else {
        // What a run that died while writing these outputs left beside them goes first.
        if (!options_.toStandardOutput) {
            for (const conversion::ConversionTarget& target : std::as_const(targets_)) {
                if (target.kind() == conversion::ConversionTarget::Kind::Convert)
                    core::AtomicOutput::removeStaleParts(target.output());
            }
        }
        const QMetaObject::Connection onStop =
            connect(&stop_, &StopSignals::stopRequested, this, &BatchDriver::stopAll);
        if (console_.showsProgress())
            bar_.start();
        QEventLoop loop;
        const QMetaObject::Connection onEnd = connect(this, &BatchDriver::over, &loop, &QEventLoop::quit);
        startNext();
        if (!over_)
            loop.exec();
        disconnect(onStop);
        disconnect(onEnd);
        bar_.stop();
        console_.clearProgress();
    }

    // A reader of standard output that has gone ends the work without a word, as SIGPIPE would.
    if (brokenPipe_ || console_.readerGone())
        return Console::kReaderGoneExit;
    const bool stopped = stop_.received() != 0;
    summarise(stopped);
    if (stopped)
        return stop_.exitCode();
    return failed_ > 0 || missing_ > 0 ? 1 : 0;
}

void BatchDriver::summarise(bool stopped)
{
    const int notDone = int(entries_.size()) - converted_ - skipped_ - failed_;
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

void BatchDriver::reportPlan()
{
    const QString would = QStringLiteral("would-");
    const QString shownOutput = QStringLiteral("-");
    for (int index = 0; index < entries_.size() && !console_.readerGone(); ++index) {
        const QString& input = entries_[index];
        const conversion::ConversionTarget& target = targets_[index];
        if (target.kind() == conversion::ConversionTarget::Kind::Skip) {
            const bool problem = core::paths::extension(input).toLower() != kind_.skippedExtension;
            ++skipped_;
            if (problem)
                ++missing_;
            report(would + QStringLiteral("skip"), input, QString(), target.reason(), problem);
            continue;
        }
        if (target.kind() == conversion::ConversionTarget::Kind::Fail) {
            ++failed_;
            report(would + QStringLiteral("fail"), input, QString(), target.reason(), true);
            continue;
        }
        if (options_.toStandardOutput) {
            ++converted_;
            report(would + options_.command, input, shownOutput, QString());
            continue;
        }
        const bool exists = core::files::factsOf(target.output()).exists;
        if (options_.noClobber && exists) {
            ++skipped_;
            report(would + QStringLiteral("skip"), input, target.output(), core::AtomicOutput::kTargetExists);
            continue;
        }
        ++converted_;
        report(would + options_.command, input, target.output(), QString(), false, exists);
    }
}

void BatchDriver::startNext()
{
    while (!stop_.received() && !console_.readerGone() && next_ < entries_.size() &&
           int(running_.size()) < options_.jobs) {
        const int index = next_++;
        const QString& input = entries_[index];
        const conversion::ConversionTarget& target = targets_[index];
        const QString shownOutput = options_.toStandardOutput ? QStringLiteral("-") : target.output();
        if (target.kind() == conversion::ConversionTarget::Kind::Skip) {
            // An entry of the type the conversion does not take is passed over; any other
            // skipped entry is missing or refused, which the user hears of.
            const bool problem = core::paths::extension(input).toLower() != kind_.skippedExtension;
            ++skipped_;
            if (problem)
                ++missing_;
            report(QStringLiteral("skipped"), input, QString(), target.reason(), problem);
            continue;
        }
        if (target.kind() == conversion::ConversionTarget::Kind::Fail) {
            ++failed_;
            report(QStringLiteral("failed"), input, QString(), target.reason(), true);
            continue;
        }
        if (options_.noClobber && !options_.toStandardOutput &&
            core::files::factsOf(target.output()).exists) {
            ++skipped_;
            report(QStringLiteral("skipped"), input, target.output(), core::AtomicOutput::kTargetExists);
            continue;
        }
        std::unique_ptr<conversion::ConversionJob> job =
            kind_.makeJob(inputPath(index), target.output(), options_.settings);
        // An output that appears while the file is converted is kept, too.
        if (options_.noClobber && !options_.toStandardOutput)
            job->keepExistingTarget();
        if (const core::Result<> prepared = job->prepare(); !prepared) {
            ++failed_;
            report(QStringLiteral("failed"), input, shownOutput, prepared.reason(), true);
            continue;
        }
        knownMs_ += job->lengthMs();
        ++known_;
        conversion::ConversionJob* j = job.get();
        // Queued: the job is destroyed in its end's handler, never inside its own signal.
        connect(
            j, &conversion::ConversionJob::ended, this,
            [this, j](const core::Result<>& result) { finish(j, result); }, Qt::QueuedConnection);
        running_[j] = Running{index, std::move(job)};
        j->start();
    }
    if (console_.readerGone()) {
        stopAll();
        return;
    }
    if (running_.empty() && (next_ >= entries_.size() || stop_.received())) {
        over_ = true;
        emit over();
    }
}

void BatchDriver::finish(conversion::ConversionJob* job, const core::Result<>& result)
{
    const auto it = running_.find(job);
    if (it == running_.end())
        return;
    const int index = it->second.index;
    const QString& input = entries_[index];
    const QString output = options_.toStandardOutput ? QStringLiteral("-") : targets_[index].output();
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
    running_.erase(it); // drops what was not named
    if (outcome) {
        ++converted_;
        report(kind_.doneWord, input, output, QString());
    } else if (options_.noClobber && outcome.reason() == core::AtomicOutput::kTargetExists) {
        ++skipped_;
        report(QStringLiteral("skipped"), input, output, outcome.reason());
    } else {
        ++failed_;
        report(QStringLiteral("failed"), input, output, outcome.reason(), true);
    }
    if (console_.readerGone()) {
        stopAll();
        return;
    }
    startNext();
}

void BatchDriver::report(const QString& status, const QString& input, const QString& output,
                         const QString& given, bool problem, bool replaces)
{
    // A reason names the spooled standard input by what it is.
    QString reason = given;
    if (input == QLatin1String("-") && !options_.standardInputPath.isEmpty())
        reason.replace(options_.standardInputPath, QStringLiteral("standard input"));
    const bool failure = problem || status == QLatin1String("failed");
    QString line =
        reason.isEmpty()
            ? QStringLiteral("%1 %2 -> %3").arg(status, Console::shown(input), Console::shown(output))
            : QStringLiteral("%1 %2: %3").arg(status, Console::shown(input), reason);
    if (replaces)
        line += QStringLiteral(" (replacing it)");
    if (console_.json()) {
        QJsonObject record = JsonRecord::file(options_.command, input, status, output, reason);
        if (options_.dryRun && !output.isEmpty() && reason.isEmpty())
            record.insert(QStringLiteral("replaces"), replaces);
        if (problem)
            console_.problem(QStringLiteral("tunefold-cli %1: %2: %3")
                                 .arg(options_.command, Console::shown(input), reason),
                             record);
        else if (!console_.quiet() || failure)
            console_.object(record);
        return;
    }
    if (problem)
        console_.problem(
            QStringLiteral("tunefold-cli %1: %2: %3").arg(options_.command, Console::shown(input), reason),
            line);
    else
        console_.result(line, failure);
}

void BatchDriver::showProgress()
{
    const int ended = converted_ + skipped_ + failed_;
    QString current;
    qint64 runningDoneMs = 0;
    for (const auto& [job, running] : running_) {
        runningDoneMs += qint64(job->done() * double(job->lengthMs()));
        current += QStringLiteral("  %1 %2%")
                       .arg(core::paths::fileName(Console::shown(entries_[running.index])).left(24))
                       .arg(int(job->done() * 100));
    }
    QString eta;
    const qint64 doneMs = doneMs_ + runningDoneMs;
    if (doneMs > 0 && known_ > 0 && clock_.elapsed() > 500) {
        // Files not yet read count as long as the average of those read.
        const int unknown = int(entries_.size()) - next_;
        const double totalMs = double(knownMs_) + double(unknown) * double(knownMs_) / known_;
        const double seconds = clock_.elapsed() / 1000.0 * (totalMs - double(doneMs)) / double(doneMs);
        eta = QStringLiteral("  %1 left").arg(duration(seconds));
    }
    console_.progress(QStringLiteral("[%1/%2]%3%4").arg(ended).arg(entries_.size()).arg(current, eta));
}

void BatchDriver::stopAll()
{
    bar_.stop();
    // Each job stops its component and drops its unnamed output.
    running_.clear();
    over_ = true;
    emit over();
}

} // namespace tf::cli
