#pragma once

#include "conversion/ConversionJob.h"

#include <memory>
#include <optional>

namespace tf::codec {
class Encoder;
}

namespace tf::conversion {

// One file of an encoding run, encoded by an encoder of its own with the settings of its
// start; its progress counts milliseconds of the input. Its output must have the bitrate and
// sample rate it was started with.
class EncodingJob : public ConversionJob
{
    Q_OBJECT
public:
    // What the encoder is told before the start; a setting without a value is left as the
    // encoder has it.
    struct Settings
    {
        std::optional<qint32> bitrate;
        std::optional<bool> halfRate;
        bool operator==(const Settings& other) const
        {
            return bitrate == other.bitrate && halfRate == other.halfRate;
        }
        bool operator!=(const Settings& other) const { return !(*this == other); }
    };

    // settings: those start() without settings starts with.
    EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input,
                std::unique_ptr<core::AtomicOutput> output, const Settings& settings = {});
    // Stops the encoder and drops the output it still holds: unfinished work leaves nothing.
    ~EncodingJob() override;

    qint32 total() const override;
    qint64 lengthMs() const override;
    using ConversionJob::start;
    // Starts with settings instead of those it was made with.
    void start(const Settings& settings);
    const Settings& settings() const { return settings_; } // those of the start

private:
    core::Result<> prepareComponent() override;
    void begin() override;
    core::Result<> verify(const QString& content) const override;

    std::unique_ptr<codec::Encoder> encoder_;
    Settings settings_;
};

} // namespace tf::conversion
