/*
 * Puts an EncodingJob with its own MP3 encoder behind the FileJob interface. The job takes
 * ownership of the AtomicOutput, and a plain pointer to it is kept so that prepare() and output()
 * can still reach it. The settings are stored at construction but handed to the job only in
 * start(). The job's progress and ended signals are relayed unchanged.
 */
#include "cli/EncodeFileJob.h"

#include "codec/Mp3Encoder.h"
#include "conversion/OutputCheck.h"
#include "core/AtomicOutput.h"

namespace tf::cli {

EncodeFileJob::EncodeFileJob(const QString& input, const QString& target,
                             const conversion::EncodingJob::Settings& settings)
    : input_(input), settings_(settings)
{
    auto output = std::make_unique<AtomicOutput>(target);
    // The pointer is taken before the unique_ptr is moved into the job, because after the move
    // output holds nothing.
    output_ = output.get();
    job_ = std::make_unique<conversion::EncodingJob>(std::make_unique<codec::Mp3Encoder>(), input_,
                                                     std::move(output));
    connect(job_.get(), &conversion::EncodingJob::progress, this, &FileJob::progress);
    connect(job_.get(), &conversion::EncodingJob::ended, this, &FileJob::ended);
}

EncodeFileJob::~EncodeFileJob()
{
    // The encoder goes first: it may still be writing into the output.
    job_.reset();
}

Result<> EncodeFileJob::prepare()
{
    // The output is opened first; only then does the job prepare its input, so a folder that
    // cannot be written is reported before anything is read.
    if (const Result<> opened = output_->open(); !opened)
        return Result<>::failure(QStringLiteral("the folder cannot be written: ") + opened.reason());
    return job_->prepare();
}

void EncodeFileJob::start()
{
    job_->start(settings_);
}

qint64 EncodeFileJob::lengthMs() const
{
    return job_->total();
}

double EncodeFileJob::done() const
{
    const qint32 total = job_->total();
    // The share is count over total, e.g. 300 of 1200 gives 0.25; a total of 0 yields 0.0.
    return total > 0 ? double(job_->count()) / total : 0.0;
}

Result<> EncodeFileJob::verify(const QString& content)
{
    const conversion::EncodingJob::Settings& used = job_->settings();
    // The job's own settings are read here, not settings_. An unset halfRate passes a rate of 0,
    // true passes 22050 and false passes 44100; an unset bitrate likewise passes 0.
    const int rate = used.halfRate ? (*used.halfRate ? 22050 : 44100) : 0;
    return conversion::OutputCheck::checkMp3(content, input_, used.bitrate.value_or(0), rate);
}

AtomicOutput& EncodeFileJob::output()
{
    return *output_;
}

} // namespace tf::cli
