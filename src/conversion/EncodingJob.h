#pragma once

#include "codec/Encoder.h"
#include "conversion/ConversionJob.h"
#include "conversion/JobComponent.h"

#include <memory>

namespace tf::conversion {

// One file encoded by an encoder of its own with the settings it was made with; its progress
// counts milliseconds of the input. Its output must have that bitrate and sample rate.
class EncodingJob : public ConversionJob
{
    Q_OBJECT
public:
    EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input, QString target,
                const codec::EncoderSettings& settings);

    qint32 total() const override;
    qint64 lengthMs() const override;
    qint64 elapsedMs(qint32 count) const override;

private:
    core::Result<> prepareComponent() override;
    void begin() override;
    core::Result<> verify(const QString& content) const override;

    JobComponent<codec::Encoder> encoder_;
};

} // namespace tf::conversion
