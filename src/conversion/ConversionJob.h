#pragma once

#include "codec/EncoderSettings.h"
#include "core/FileStamp.h"
#include "core/Result.h"

#include <QFileDevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace tf {
namespace core {
class AtomicOutput;
}
} // namespace tf

namespace tf::conversion {

// One file of a conversion, converted by a component of its own into an unnamed output: when
// its turn has come, or ahead of its turn while an earlier file is shown. It keeps the
// progress and the outcome of the component for the moment its turn comes, and knows whether
// its input is still the file it converts.
//
// The window's runs and tunefold-cli convert with the same jobs: a job converts its input
// with the settings it was made with, checks the complete output against its input by the
// same rules for both, and its end is that of the check. The check, and the preparation of a
// job started ahead, run on a thread of the pool, not on the caller's.
//
// The job owns its output from its making: the component writes into it, the check reads it,
// and nameOutput() gives it its name once the job has ended well; a job that goes without
// naming it leaves nothing.
//
// A kind of job adds the component: it prepares it on input() into output(), starts it in
// begin(), hands its progress and its end to reportProgress() and reportEnd(), and checks
// what it wrote in verify() (on a thread of the pool). It holds the component in a
// JobComponent, its last member, whose end waits for the job's work on the pool.
class ConversionJob : public QObject
{
    Q_OBJECT
public:
    ~ConversionJob() override;

    // Opens the output and makes the component ready to convert input(); a failure: the
    // output's folder cannot be written, an existing output may not be written by the user, or
    // the component cannot read the input.
    core::Result<> prepare();
    // What prepare() checks, writing nothing (a dry run): that the output could be made and
    // may replace what has its name, and that the component can read the input's header and
    // convert it with the job's settings. The job is not started afterwards.
    core::Result<> check();
    // Prepares on a thread of the pool while the caller goes on. start() may come at once:
    // the component begins once it is ready, and a failure to prepare is the job's end.
    void prepareInBackground();
    // Waits for a preparation in the background to be over and hands on its outcome now:
    // afterwards the job is prepared and started or has ended.
    void finishPreparing();
    // The largest progress count, valid from prepare() on.
    virtual qint32 total() const = 0;
    // The input's audio length in milliseconds, valid from prepare() on.
    virtual qint64 lengthMs() const = 0;
    // The milliseconds of the input converted at progress count.
    virtual qint64 elapsedMs(qint32 count) const = 0;
    // What the conversion met in its input that the user should hear of, one sentence each (a
    // damaged stretch passed over, ...), once it has ended; none for most files.
    virtual QStringList notes() const { return {}; }
    // Starts the prepared component, or, while it is prepared in the background, once it is
    // ready.
    void start();
    // Gives the complete, checked output its name in one step, replacing an existing file of
    // that name. Only after the job has ended well; the output goes with it, named or not.
    core::Result<> nameOutput();
    // Names the output only where no file has its name: nameOutput() then fails with
    // core::AtomicOutput::kTargetExists when one has appeared since the start. Before prepare().
    void keepExistingTarget();
    // Replaces an existing output that the user may not write (read-only, or another user's)
    // all the same, as a command line's --force asks; without it such an output is refused
    // at prepare(). Before prepare().
    void replaceProtectedTarget();
    // Why copyOutputTo() failed.
    enum class CopyFailure
    {
        Read,
        Write,
        BrokenPipe, // the reader of a pipe has gone
    };
    // Writes the complete, checked output to descriptor fd (a pipe, a terminal) instead of
    // naming it; the output goes with it. Only after the job has ended well.
    core::Result<CopyFailure> copyOutputTo(int fd);

    const QString& input() const { return input_; }
    // The file the output is named when complete.
    const QString& target() const { return target_; }
    // What the job converts with (no value for a kind of conversion without settings).
    const codec::EncoderSettings& settings() const { return settings_; }
    bool started() const { return started_; }
    qint32 count() const { return count_; }
    // The share of the work done, 0..1; 0 while the total is unknown.
    double done() const;
    // The job's outcome (the component's end, then the check), once it has ended.
    const std::optional<core::Result<>>& outcome() const { return outcome_; }
    // At work: started, and not yet ended.
    bool working() const { return started_ && !outcome_; }
    // The input is still the file that was converted: same device, inode, size and
    // modification time.
    bool inputUnchanged() const;
    // Waits for the work of this job on the pool, whose outcome is dropped.
    void finishBackgroundWork();
    // A step on the complete output before it is checked (on a thread of the pool), given
    // the input; its failure is the job's. Set before the job starts.
    using LastStep = std::function<core::Result<>(const QString& input, QFileDevice& output)>;
    void setLastStep(LastStep step) { lastStep_ = std::move(step); }

signals:
    void progress(qint32 count);
    // The component has ended and its output has been checked; a failure of either.
    void ended(const tf::core::Result<>& result);

protected:
    ConversionJob(QString input, QString target, codec::EncoderSettings settings);

    // Makes the component ready to convert input() into output() (open); a failure: it cannot
    // read the input.
    virtual core::Result<> prepareComponent() = 0;
    virtual void begin() = 0;
    // Checks the complete output, readable at content, against the input as this job
    // converted it. Runs on a thread of the pool.
    virtual core::Result<> verify(const QString& content) const = 0;
    // What the component writes into, until the output is named.
    core::AtomicOutput* output() const { return output_.get(); }
    void reportProgress(qint32 count);
    // The component's end: a success is checked before the job ends.
    void reportEnd(const core::Result<>& result);

private:
    enum class Background
    {
        Nothing,
        Preparation,
        Check
    };
    // Runs work on a thread of the pool; its outcome comes back to backgroundWorkDone().
    void runInBackground(Background kind, std::function<core::Result<>()> work);
    void backgroundWorkDone();
    void end(const core::Result<>& result);

    QString input_;
    QString target_;
    core::FileStamp inputStamp_;
    codec::EncoderSettings settings_;
    std::unique_ptr<core::AtomicOutput> output_; // until named
    bool started_ = false;
    Background background_ = Background::Nothing;
    quint64 backgroundRuns_ = 0;
    std::future<core::Result<>> backgroundOutcome_;
    qint32 count_ = 0;
    std::optional<core::Result<>> outcome_;
    LastStep lastStep_;
};

} // namespace tf::conversion
