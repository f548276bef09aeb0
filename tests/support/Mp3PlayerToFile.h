#pragma once

#include "codec/Mp3Player.h"
#include "core/AtomicOutput.h"
#include "platform/AudioOutput.h"

#include <memory>

namespace tf::test {

// The player decoding into a file given by its name, for tests and benchmarks: the output is
// named as soon as the player reports a successful end, before anything else hears of the end,
// and dropped otherwise. Opened without a name, it plays.
class Mp3PlayerToFile : public codec::Mp3Player
{
    Q_OBJECT
public:
    explicit Mp3PlayerToFile(platform::AudioOutputFactory outputs = platform::defaultAudioOutputFactory());

    using Mp3Player::open;
    // output "": plays input.
    core::Result<codec::OpenFailure> open(const QString& input, const QString& output);

private:
    std::unique_ptr<core::AtomicOutput> output_;
};

} // namespace tf::test
