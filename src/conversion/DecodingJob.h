#pragma once

#include "codec/Player.h"
#include "conversion/ConversionJob.h"
#include "conversion/JobComponent.h"

#include <memory>

namespace tf::conversion {

// One file decoded by a decoder of its own; its progress counts MPEG frames.
class DecodingJob : public ConversionJob
{
    Q_OBJECT
public:
    DecodingJob(std::unique_ptr<codec::Player> decoder, QString input, QString target);

    qint32 total() const override;
    qint64 lengthMs() const override;
    qint64 elapsedMs(qint32 count) const override;
    // What the decoder met: damaged frames skipped, a length frame that does not fit the
    // stream, a change of sample rate.
    QStringList notes() const override;

private:
    core::Result<> prepareComponent() override;
    void begin() override;
    // The output must be a WAV file with the samples and the rate the decoder wrote.
    core::Result<> verify(const QString& content) const override;

    JobComponent<codec::Player> decoder_;
};

} // namespace tf::conversion
