/*
 * Adapts an MP3 player to the FileJob interface, decoding the input into an AtomicOutput that this
 * job owns. The player's frame reports become progress() and its end is forwarded as ended().
 * prepare() opens the output before the player is opened onto it, start() runs the player, and
 * verify() checks the finished WAV against the input.
 */
#include "cli/DecodeFileJob.h"

#include "codec/Mp3Player.h"
#include "conversion/OutputCheck.h"
#include "core/AtomicOutput.h"

namespace tf::cli {

DecodeFileJob::DecodeFileJob(const QString& input, const QString& target)
    : input_(input), output_(std::make_unique<AtomicOutput>(target)),
      player_(std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory()))
{
    // The frame number is stored so that done() can turn it into a share of the whole.
    connect(player_.get(), &codec::Player::progress, this, [this](qint32 frame) {
        frame_ = frame;
        emit progress();
    });
    connect(player_.get(), &codec::Player::ended, this, &FileJob::ended);
}

DecodeFileJob::~DecodeFileJob()
{
    // The player goes first: its worker may still be writing into the output.
    player_.reset();
}

Result<> DecodeFileJob::prepare()
{
    // The output must be open before the player is opened, because the player receives it as its
    // destination.
    if (const Result<> opened = output_->open(); !opened)
        return Result<>::failure(QStringLiteral("the folder cannot be written: ") + opened.reason());
    if (const auto opened = player_->open(input_, output_.get()); !opened)
        return Result<>::failure(opened.reason());
    return {};
}

void DecodeFileJob::start()
{
    player_->start();
}

qint64 DecodeFileJob::lengthMs() const
{
    return player_->lengthMs();
}

double DecodeFileJob::done() const
{
    const qint32 frames = player_->frameCount();
    // A share of the frames, e.g. frame 250 of 1000 gives 0.25; a player that reports no frames
    // yields 0.0 instead of dividing by zero.
    return frames > 0 ? double(frame_) / frames : 0.0;
}

Result<> DecodeFileJob::verify(const QString& content)
{
    return conversion::OutputCheck::checkWav(content, input_);
}

AtomicOutput& DecodeFileJob::output()
{
    return *output_;
}

} // namespace tf::cli
