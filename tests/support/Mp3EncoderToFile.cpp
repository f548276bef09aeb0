#include "Mp3EncoderToFile.h"

namespace tf::test {

Mp3EncoderToFile::Mp3EncoderToFile()
{
    // Connected first, so the file has its name when the others hear of the end.
    connect(this, &Mp3Encoder::ended, this, [this](const core::Result<>& result) {
        if (const std::unique_ptr<core::AtomicOutput> output = std::move(output_); output && result)
            (void)output->commit();
    });
}

core::Result<codec::PrepareFailure> Mp3EncoderToFile::prepare(const QString& input, const QString& output)
{
    if (isBusy())
        return Mp3Encoder::prepare(input, nullptr);
    output_ = std::make_unique<core::AtomicOutput>(output);
    return Mp3Encoder::prepare(input, output_.get());
}

} // namespace tf::test
