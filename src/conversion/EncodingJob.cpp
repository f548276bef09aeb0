#include "conversion/EncodingJob.h"

#include "codec/Encoder.h"
#include "core/AtomicOutput.h"

#include <QFile>

#include <sys/stat.h>

namespace tf::conversion {

EncodingJob::EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input,
                         std::unique_ptr<AtomicOutput> output)
    : input_(std::move(input)), inputStamp_(stampOf(input_)), output_(std::move(output)),
      writtenOutput_(output_.get()), encoder_(std::move(encoder))
{
    connect(encoder_.get(), &codec::Encoder::progress, this, [this](qint32 count) {
        count_ = count;
        emit progress(count);
    });
    connect(encoder_.get(), &codec::Encoder::ended, this, [this](const Result<>& result) {
        outcome_ = result;
        emit ended(result);
    });
}

EncodingJob::~EncodingJob()
{
    // The encoder goes first: it may still be writing into the output.
    encoder_.reset();
}

Result<> EncodingJob::prepare()
{
    if (!encoder_->prepare(input_, writtenOutput_))
        return Result<>::failure(QStringLiteral("the encoder cannot read the input as audio"));
    return {};
}

void EncodingJob::start(const Settings& settings)
{
    started_ = true;
    settings_ = settings;
    if (settings.bitrate)
        encoder_->setBitrate(*settings.bitrate);
    if (settings.halfRate)
        encoder_->setHalfRate(*settings.halfRate);
    encoder_->start();
}

std::unique_ptr<AtomicOutput> EncodingJob::takeOutput()
{
    return std::move(output_);
}

qint32 EncodingJob::total() const
{
    return encoder_->total();
}

bool EncodingJob::inputUnchanged() const
{
    return stampOf(input_) == inputStamp_;
}

bool EncodingJob::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

EncodingJob::Stamp EncodingJob::stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

} // namespace tf::conversion
