#pragma once

#include "codec/Mp3Encoder.h"
#include "core/AtomicOutput.h"

#include <memory>

namespace tf::test {

// The encoder writing a file given by its name, for tests and benchmarks: the output is named as
// soon as the encoder reports a successful end, before anything else hears of the end, and
// dropped otherwise.
class Mp3EncoderToFile : public codec::Mp3Encoder
{
    Q_OBJECT
public:
    Mp3EncoderToFile();

    using Mp3Encoder::prepare;
    core::Result<codec::PrepareFailure> prepare(const QString& input, const QString& output);

private:
    std::unique_ptr<core::AtomicOutput> output_;
};

} // namespace tf::test
