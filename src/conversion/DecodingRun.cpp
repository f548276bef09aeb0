#include "conversion/DecodingRun.h"

#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "conversion/OutputCheck.h"
#include "playback/EventWait.h"
#include "playback/Transport.h"

namespace tf::conversion {

const QString DecodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The decoding process has been stopped.");

DecodingRun::DecodingRun(AppState& state, MainControls& controls, ProjectList& list,
                         platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent)
{
    connect(&decoder_, &playback::Mp3Player::progress, this, &DecodingRun::decoderProgress);
    connect(&decoder_, &playback::Mp3Player::ended, this, &DecodingRun::decoderEnded);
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

ConversionRun::FileResult DecodingRun::convert(const QString& input, const QString& temp, QString& reason)
{
    state_.InArbeit2 = kTrue;
    if (decoder_.open(input, temp) != 0) {
        // Nothing was started, so nothing will clear the flag.
        state_.InArbeit2 = kFalse;
        reason = QStringLiteral("the player cannot read the input as MPEG audio");
        return FileResult::Failed;
    }
    state_.Check1 = false;

    endedOk_ = false;
    endedError_.clear();
    decoder_.start();
    showFileProgress(decoder_.frameCount());

    if (!playback::waitWhile([this] { return state_.InArbeit2 == kTrue; }, this, &DecodingRun::fileEnded)) {
        // The program is quitting: leave the file to the decoder, which removes it.
        decoder_.stop();
        reason = QStringLiteral("the program is closing");
        return FileResult::Failed;
    }

    if (!endedOk_) {
        reason = endedError_.isEmpty() ? QStringLiteral("the player failed") : endedError_;
        return FileResult::Failed;
    }
    return FileResult::Done;
}

void DecodingRun::decoderProgress(qint32 frame)
{
    controls_.setLabel3Caption(playback::Transport::secondsText(frame, decoder_) +
                               QStringLiteral(" seconds done"));
    controls_.setProgressValue(frame);
}

void DecodingRun::decoderEnded(bool ok, const QString& error)
{
    endedOk_ = ok;
    endedError_ = error;
    resetDisplayAfterFile();
    state_.InArbeit2 = kFalse;
    emit fileEnded();
}

Outcome DecodingRun::verify(const QString& input, const QString& temp)
{
    return OutputCheck::checkWav(temp, input);
}

} // namespace tf::conversion
