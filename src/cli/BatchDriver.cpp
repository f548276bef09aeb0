#include "cli/BatchDriver.h"

#include "cli/Console.h"
#include "cli/StopSignals.h"
#include "core/FilePaths.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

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
            inputs.insert(QFileInfo(entries_[i]).canonicalFilePath());
    }
    QSet<QString> outputs;
    for (int i = 0; i < targets_.size(); ++i) {
        const conversion::ConversionTarget& target = targets_[i];
        if (target.replacesInput())
            return QStringLiteral("%1: %2").arg(Console::shown(entries_[i]), target.reason());
        if (target.kind() != conversion::ConversionTarget::Kind::Convert)
            continue;
        const QString replaced = conversion::ConversionTarget::replacedFile(target.output());
        const QFileInfo out(replaced);
        if (inputs.contains(replaced) || (out.exists() && inputs.contains(out.canonicalFilePath())))
            return QStringLiteral("%1: the output %2 is one of the inputs")
                .arg(Console::shown(entries_[i]), Console::shown(target.output()));
        if (outputs.contains(replaced))
            return QStringLiteral("%1: another input has the same output %2")
                .arg(Console::shown(entries_[i]), Console::shown(target.output()));
        outputs.insert(replaced);
    }
    return QString();
}

int BatchDriver::run(const QStringList& entries)
{
    // The same file named twice is converted once.
    QSet<QString> seen;
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        const QString key = info.exists() ? info.canonicalFilePath() : entry;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries_.append(entry);
        targets_.append(kind_.examine(entry, options_.outputFolder));
    }
    if (const QString refused = collision(); !refused.isEmpty()) {
        console_.error(QStringLiteral("tunefold-cli: refused, nothing was started: ") + refused);
        return 2;
    }
    clock_.start();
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

    const bool stopped = stop_.received() != 0;
    const int notDone = int(entries_.size()) - converted_ - skipped_ - failed_;
    if (console_.json()) {
        console_.object({{QStringLiteral("summary"),
                          QJsonObject{{kind_.doneWord, converted_},
                                      {QStringLiteral("skipped"), skipped_},
                                      {QStringLiteral("failed"), failed_},
                                      {QStringLiteral("not_done"), notDone},
                                      {QStringLiteral("stopped"), stopped},
                                      {QStringLiteral("seconds"), clock_.elapsed() / 1000.0}}}});
    }
    QString summary = QStringLiteral("%1 %2, %3 skipped, %4 failed")
                          .arg(converted_)
                          .arg(kind_.doneWord)
                          .arg(skipped_)
                          .arg(failed_);
    if (stopped)
        summary = QStringLiteral("stopped: ") + summary + QStringLiteral(", %1 not done").arg(notDone);
    summary += QStringLiteral(" in %1 s").arg(clock_.elapsed() / 1000.0, 0, 'f', 1);
    if (stopped || failed_ > 0)
        console_.error(summary);
    else
        console_.note(summary);
    if (stopped)
        return stop_.exitCode();
    return failed_ > 0 || missing_ > 0 ? 1 : 0;
}

void BatchDriver::startNext()
{
    while (!stop_.received() && next_ < entries_.size() && int(running_.size()) < options_.jobs) {
        const int index = next_++;
        const QString& input = entries_[index];
        const conversion::ConversionTarget& target = targets_[index];
        if (target.kind() == conversion::ConversionTarget::Kind::Skip) {
            ++skipped_;
            if (target.reason() == QLatin1String("no such file"))
                ++missing_;
            report(QStringLiteral("skipped"), input, QString(), target.reason());
            continue;
        }
        if (target.kind() == conversion::ConversionTarget::Kind::Fail) {
            ++failed_;
            report(QStringLiteral("failed"), input, QString(), target.reason());
            continue;
        }
        const QFileInfo existing(target.output());
        if (options_.noClobber && (existing.exists() || existing.isSymLink())) {
            ++skipped_;
            report(QStringLiteral("skipped"), input, target.output(), QStringLiteral("the output exists"));
            continue;
        }
        std::unique_ptr<conversion::ConversionJob> job =
            kind_.makeJob(input, target.output(), options_.settings);
        if (const core::Result<> prepared = job->prepare(); !prepared) {
            ++failed_;
            report(QStringLiteral("failed"), input, target.output(), prepared.reason());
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
    const QString& output = targets_[index].output();
    // The component has ended and the output has been checked.
    const core::Result<> outcome = result ? job->nameOutput() : result;
    doneMs_ += job->lengthMs();
    running_.erase(it); // drops what was not named
    if (outcome) {
        ++converted_;
        report(kind_.doneWord, input, output, QString());
    } else {
        ++failed_;
        report(QStringLiteral("failed"), input, output, outcome.reason());
    }
    startNext();
}

void BatchDriver::report(const QString& status, const QString& input, const QString& output,
                         const QString& reason)
{
    if (console_.json()) {
        QJsonObject line{{QStringLiteral("status"), status}, {QStringLiteral("input"), input}};
        if (!output.isEmpty())
            line.insert(QStringLiteral("output"), output);
        if (!reason.isEmpty())
            line.insert(QStringLiteral("reason"), reason);
        if (!console_.quiet() || status == QLatin1String("failed"))
            console_.object(line);
        return;
    }
    if (reason.isEmpty())
        console_.result(
            QStringLiteral("%1 %2 -> %3").arg(status, Console::shown(input), Console::shown(output)));
    else
        console_.result(QStringLiteral("%1 %2: %3").arg(status, Console::shown(input), reason),
                        status == QLatin1String("failed"));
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

void BatchDriver::stopAll(int)
{
    bar_.stop();
    // Each job stops its component and drops its unnamed output.
    running_.clear();
    over_ = true;
    emit over();
}

} // namespace tf::cli
