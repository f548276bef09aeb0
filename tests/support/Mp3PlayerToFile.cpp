#include "Mp3PlayerToFile.h"

namespace tf::test {

Mp3PlayerToFile::Mp3PlayerToFile(platform::AudioOutputFactory outputs) : Mp3Player(std::move(outputs))
{
    // Connected first, so the file has its name when the others hear of the end.
    connect(this, &Mp3Player::ended, this, [this](const core::Result<>& result) {
        if (const std::unique_ptr<core::AtomicOutput> output = std::move(output_); output && result)
            (void)output->commit();
    });
}

core::Result<codec::OpenFailure> Mp3PlayerToFile::open(const QString& input, const QString& output)
{
    if (isBusy())
        return Mp3Player::open(input, nullptr);
    output_ = output.isEmpty() ? nullptr : std::make_unique<core::AtomicOutput>(output);
    return Mp3Player::open(input, output_.get());
}

} // namespace tf::test
