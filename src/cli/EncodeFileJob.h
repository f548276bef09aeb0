#pragma once

#include "cli/FileJob.h"
#include "conversion/EncodingJob.h"

#include <memory>

namespace tf::cli {

// A WAV (or other libsndfile) input encoded to MP3 by the encoding run's own job, with an
// encoder of its own and the settings given.
class EncodeFileJob : public FileJob
{
    Q_OBJECT
public:
    EncodeFileJob(const QString& input, const QString& target, const conversion::EncodingJob::Settings& settings);
    ~EncodeFileJob() override;

    Result<> prepare() override;
    void start() override;
    qint64 lengthMs() const override;
    double done() const override;
    Result<> verify(const QString& content) override;
    AtomicOutput& output() override;

private:
    QString input_;
    conversion::EncodingJob::Settings settings_;
    AtomicOutput* output_ = nullptr; // owned by job_ until it ends
    std::unique_ptr<AtomicOutput> taken_;
    std::unique_ptr<conversion::EncodingJob> job_;
};

} // namespace tf::cli
