/*
 * Converts one file, sharing work between the job's thread and a pool thread. prepare() or
 * prepareInBackground() opens the AtomicOutput and calls prepareComponent(), and start() calls
 * begin() once preparation is over. A successful reportEnd() sends the output to a pool check (the
 * last step, then verify()) whose outcome becomes end(). Pool work is tracked by background_, a
 * run counter and a future. Its outcome returns through a queued call in the job's thread, or is
 * taken earlier by finishPreparing(). nameOutput() and copyOutputTo() both take the output away,
 * so only one of them can succeed.
 */
#include "conversion/ConversionJob.h"

#include "core/AtomicOutput.h"

#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tf::conversion {

// The stamp is taken when the job is made, so inputUnchanged() compares against the input as it
// was then.
ConversionJob::ConversionJob(QString input, QString target, codec::EncoderSettings settings)
    : input_(std::move(input)), target_(std::move(target)), inputStamp_(core::FileStamp::of(input_)),
      settings_(settings), output_(std::make_unique<core::AtomicOutput>(target_))
{
}

ConversionJob::~ConversionJob()
{
    // Pool work captures this, so the destructor waits for it to finish.
    finishBackgroundWork();
}

namespace {

// Why an output cannot be opened, for the job's failure.
core::Result<> outputFailure(const core::Result<core::AtomicOutput::OpenFailure>& opened)
{
    return core::Result<>::failure((opened.code() == core::AtomicOutput::OpenFailure::Protected
                                        ? QStringLiteral("the output is write-protected: ")
                                        : QStringLiteral("the folder cannot be written: ")) +
                                   opened.reason());
}

} // namespace

core::Result<> ConversionJob::prepare()
{
    if (const auto opened = output_->open(); !opened)
        return outputFailure(opened);
    return prepareComponent();
}

core::Result<> ConversionJob::check()
{
    // The same as prepare() except that the output is only checked, not opened.
    if (const auto checked = output_->check(); !checked)
        return outputFailure(checked);
    return prepareComponent();
}

void ConversionJob::prepareInBackground()
{
    runInBackground(Background::Preparation, [this] { return prepare(); });
}

void ConversionJob::finishPreparing()
{
    // Only a pending preparation is waited for; a pending check, or no pool work, returns at once.
    if (background_ != Background::Preparation)
        return;
    backgroundOutcome_.wait();
    // The outcome is taken here and background_ is reset, so the queued call of the same run later
    // passes over.
    backgroundWorkDone();
}

void ConversionJob::start()
{
    // Set even while preparation runs, so backgroundWorkDone() knows to begin once it is ready.
    started_ = true;
    // A job whose preparation failed has ended with it.
    if (background_ != Background::Preparation && !outcome_)
        begin();
}

core::Result<> ConversionJob::nameOutput()
{
    // Moving the output out means it is destroyed on return, named or not; a second call finds no
    // output and fails.
    const std::unique_ptr<core::AtomicOutput> output = std::move(output_);
    if (!output || !outcome_ || !*outcome_)
        return core::Result<>::failure(QStringLiteral("the output is not complete"));
    if (const core::Result<> named = output->commit(); !named)
        return core::Result<>::failure(named.reason() == core::AtomicOutput::kTargetExists
                                           ? named.reason()
                                           : QStringLiteral("the output cannot be put in place: ") +
                                                 named.reason());
    return {};
}

void ConversionJob::keepExistingTarget()
{
    output_ = std::make_unique<core::AtomicOutput>(target_, core::AtomicOutput::Existing::Kept);
}

void ConversionJob::replaceProtectedTarget()
{
    output_->setForce(true);
}

core::Result<ConversionJob::CopyFailure> ConversionJob::copyOutputTo(int fd)
{
    using Copied = core::Result<CopyFailure>;
    const std::unique_ptr<core::AtomicOutput> output = std::move(output_);
    if (!output || !outcome_ || !*outcome_)
        return Copied::failure(CopyFailure::Read, QStringLiteral("the output is not complete"));
    const QString content = output->contentPath();
    const int in = content.isEmpty() ? -1 : ::open(content.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Copied::failure(CopyFailure::Read, QString::fromLocal8Bit(std::strerror(errno)));
    // A 64 KiB stack buffer, copied in a read-then-write loop.
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is the end of the file and a success; a negative one is a read error.
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            ::close(in);
            if (error != 0)
                return Copied::failure(CopyFailure::Read, QString::fromLocal8Bit(std::strerror(error)));
            return {};
        }
        // Partial writes are continued. Example: of 65536 bytes read, 40000 are written, and the
        // remaining 25536 go in the next pass.
        for (const char* data = buffer; n > 0;) {
            const ssize_t written = ::write(fd, data, size_t(n));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // A write of zero bytes carries no errno, so it is reported as EIO.
                const int error = written < 0 ? errno : EIO;
                ::close(in);
                return Copied::failure(error == EPIPE ? CopyFailure::BrokenPipe : CopyFailure::Write,
                                       QString::fromLocal8Bit(std::strerror(error)));
            }
            data += written;
            n -= written;
        }
    }
}

double ConversionJob::done() const
{
    const qint32 all = total();
    // Example: count 50 of a total of 200 gives 0.25.
    return all > 0 ? double(count_) / all : 0.0;
}

bool ConversionJob::inputUnchanged() const
{
    return core::FileStamp::of(input_) == inputStamp_;
}

void ConversionJob::reportProgress(qint32 count)
{
    // Stored before the signal, so slots that read count() see the new value.
    count_ = count;
    emit progress(count);
}

void ConversionJob::reportEnd(const core::Result<>& result)
{
    // A failed component ends the job at once, without a check.
    if (!result) {
        end(result);
        return;
    }
    runInBackground(Background::Check, [this] {
        // A failed last step skips verify() and becomes the job's outcome.
        if (lastStep_) {
            if (const core::Result<> stepped = lastStep_(input_, output_->device()); !stepped)
                return stepped;
        }
        return verify(output_->contentPath());
    });
}

void ConversionJob::end(const core::Result<>& result)
{
    // Set before the signal, so handlers can read outcome().
    outcome_ = result;
    emit ended(result);
}

void ConversionJob::runInBackground(Background kind, std::function<core::Result<>()> work)
{
    background_ = kind;
    // The run number lets the queued call recognise a stale run. It acts only if no newer run has
    // started and the outcome was not already taken.
    const quint64 run = ++backgroundRuns_;
    // packaged_task can only be moved, while the pool takes a copyable std::function, so the task
    // is shared through a shared_ptr.
    auto task = std::make_shared<std::packaged_task<core::Result<>()>>([this, run, work = std::move(work)] {
        core::Result<> outcome = work();
        // Handed on in this job's thread; a run whose outcome was already taken is passed over.
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run == backgroundRuns_ && background_ != Background::Nothing)
                    backgroundWorkDone();
            },
            Qt::QueuedConnection);
        return outcome;
    });
    // The future is stored before the task is queued, so it is valid whenever the task ends.
    backgroundOutcome_ = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

void ConversionJob::backgroundWorkDone()
{
    // background_ is reset first, so this run's queued call finds Nothing and does nothing.
    const Background kind = std::exchange(background_, Background::Nothing);
    const core::Result<> outcome = backgroundOutcome_.get();
    // A finished check, or a failed preparation, ends the job. A successful preparation begins the
    // component only if start() already came; otherwise start() begins it later.
    if (kind == Background::Check || !outcome)
        end(outcome);
    else if (started_)
        begin();
}

void ConversionJob::finishBackgroundWork()
{
    if (background_ == Background::Nothing)
        return;
    // The outcome is waited for but never taken; resetting background_ makes the queued call pass
    // over.
    backgroundOutcome_.wait();
    background_ = Background::Nothing;
}

} // namespace tf::conversion
