#include "conversion/ConversionJob.h"

#include "core/AtomicOutput.h"

#include <QFile>

#include <sys/stat.h>

namespace tf::conversion {

ConversionJob::ConversionJob(QString input, std::unique_ptr<core::AtomicOutput> output)
    : input_(std::move(input)), inputStamp_(stampOf(input_)), output_(std::move(output)),
      writtenOutput_(output_.get())
{
}

ConversionJob::~ConversionJob() = default;

core::Result<> ConversionJob::prepare()
{
    if (const core::Result<> opened = writtenOutput_->open(); !opened)
        return core::Result<>::failure(QStringLiteral("the folder cannot be written: ") + opened.reason());
    return prepareComponent();
}

void ConversionJob::start()
{
    started_ = true;
    begin();
}

std::unique_ptr<core::AtomicOutput> ConversionJob::takeOutput()
{
    return std::move(output_);
}

double ConversionJob::done() const
{
    const qint32 all = total();
    return all > 0 ? double(count_) / all : 0.0;
}

bool ConversionJob::inputUnchanged() const
{
    return stampOf(input_) == inputStamp_;
}

void ConversionJob::reportProgress(qint32 count)
{
    count_ = count;
    emit progress(count);
}

void ConversionJob::reportEnd(const core::Result<>& result)
{
    outcome_ = result;
    emit ended(result);
}

bool ConversionJob::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

ConversionJob::Stamp ConversionJob::stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

} // namespace tf::conversion
