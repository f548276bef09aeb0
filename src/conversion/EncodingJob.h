#pragma once

#include "conversion/ConversionJob.h"

#include <memory>
#include <optional>

namespace tf::codec {
class Encoder;
}

namespace tf::conversion {

// One file of an encoding run, encoded by an encoder of its own with the settings of its start.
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

    EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input, std::unique_ptr<AtomicOutput> output);
    // Stops the encoder and drops the output it still holds: unfinished work leaves nothing.
    ~EncodingJob() override;

    Result<> prepare() override;
    qint32 total() const override;
    void start(const Settings& settings);
    const Settings& settings() const { return settings_; } // those of the start

private:
    void begin() override;

    std::unique_ptr<codec::Encoder> encoder_;
    Settings settings_;
};

} // namespace tf::conversion
