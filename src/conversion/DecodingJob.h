#pragma once

#include "conversion/ConversionJob.h"

#include <memory>

namespace tf::codec {
class Player;
}

namespace tf::conversion {

// One file of a decoding run, decoded by a decoder of its own; its progress counts MPEG frames.
class DecodingJob : public ConversionJob
{
    Q_OBJECT
public:
    DecodingJob(std::unique_ptr<codec::Player> decoder, QString input,
                std::unique_ptr<core::AtomicOutput> output);
    // Stops the decoder and drops the output it still holds: unfinished work leaves nothing.
    ~DecodingJob() override;

    qint32 total() const override;
    qint64 lengthMs() const override;
    // The decoder, which describes the file from prepare() on.
    const codec::Player& decoder() const { return *decoder_; }

private:
    core::Result<> prepareComponent() override;
    void begin() override;
    // The output must be a WAV file with the input's sample count and sample rate.
    core::Result<> verify(const QString& content) const override;

    std::unique_ptr<codec::Player> decoder_;
};

} // namespace tf::conversion
