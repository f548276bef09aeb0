#include "conversion/DecodingRun.h"

#include "codec/Player.h"
#include "conversion/OutputCheck.h"
#include "core/AtomicOutput.h"
#include "core/MainControls.h"
#include "playback/Transport.h"

namespace tf::conversion {

const QString DecodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The decoding process has been stopped.");

DecodingRun::DecodingRun(AppState& state, MainControls& controls, ProjectList& list, codec::Player& decoder,
                         platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), decoder_(decoder)
{
    connect(&decoder_, &codec::Player::progress, this, &DecodingRun::decoderProgress);
    connect(&decoder_, &codec::Player::ended, this, &DecodingRun::componentEnded);
}

QString DecodingRun::skippedExtension() const
{
    return QStringLiteral("wav");
}

QString DecodingRun::outputExtension() const
{
    return QStringLiteral(".wav");
}

QString DecodingRun::failureMessage() const
{
    return kFailureMessage;
}

Result<> DecodingRun::startFile(const QString& input, std::unique_ptr<AtomicOutput>& output)
{
    if (const Result<> opened = openOutput(*output); !opened)
        return opened;
    if (!decoder_.open(input, output.get()))
        return Result<>::failure(QStringLiteral("the player cannot read the input as MPEG audio"));
    decoder_.start();
    showFileProgress(decoder_.frameCount());
    return {};
}

void DecodingRun::stopFile()
{
    decoder_.stop();
}

void DecodingRun::decoderProgress(qint32 frame)
{
    controls_.setStatusText(playback::Transport::secondsText(frame, decoder_) +
                            QStringLiteral(" seconds done"));
    controls_.setProgressValue(frame);
}

Result<> DecodingRun::verify(const QString& input, const QString& content)
{
    return OutputCheck::checkWav(content, input);
}

} // namespace tf::conversion
