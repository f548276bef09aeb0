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
    DecodingJob(std::unique_ptr<codec::Player> decoder, QString input, std::unique_ptr<AtomicOutput> output);
    // Stops the decoder and drops the output it still holds: unfinished work leaves nothing.
    ~DecodingJob() override;

    Result<> prepare() override;
    qint32 total() const override;
    // The decoder, which describes the file from prepare() on.
    const codec::Player& decoder() const { return *decoder_; }

private:
    void begin() override;

    std::unique_ptr<codec::Player> decoder_;
};

} // namespace tf::conversion
