#include "conversion/DecodingRun.h"

#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "conversion/OutputCheck.h"
#include "playback/EventWait.h"
#include "playback/Mp3Player.h"
#include "playback/Transport.h"

#include <QEventLoop>

namespace tf::conversion {

const QString DecodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The decoding process has been stopped.");

DecodingRun::DecodingRun(AppState& state, MainControls& controls, ProjectList& list,
                         playback::Mp3Player& player, playback::Transport& transport,
                         platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), player_(player), transport_(transport)
{
    connect(&player_, &playback::Mp3Player::ended, this, &DecodingRun::playerEnded);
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

void DecodingRun::playerEnded(bool ok, const QString& error)
{
    // The transport's end handler does the display and the flags; this only keeps the result
    // of the file this run gave the player.
    if (!waiting_)
        return;
    endedSeen_ = true;
    endedOk_ = ok;
    endedError_ = error;
    emit fileEnded();
}

ConversionRun::FileResult DecodingRun::convert(const QString& input, const QString& temp, QString& reason)
{
    state_.InArbeit2 = kTrue;
    transport_.takeDecodeInterrupted();
    if (player_.open(input, temp) != 0) {
        // Nothing was started, so nothing will clear the flag; Play must not wait for it.
        state_.InArbeit2 = kFalse;
        reason = QStringLiteral("the player cannot read the input as MPEG audio");
        return FileResult::Failed;
    }
    state_.Check1 = false;

    waiting_ = true;
    endedSeen_ = false;
    endedOk_ = false;
    endedError_.clear();
    player_.start();
    showFileProgress(player_.frameCount());

    // Both the transport's end handler (InArbeit2) and this run's own record of the result
    // must have run; they are two receivers of the same end event.
    while (state_.InArbeit2 == kTrue || !endedSeen_) {
        QEventLoop loop;
        bool woken = false;
        auto wake = [&woken, &loop] {
            woken = true;
            loop.quit();
        };
        connect(&transport_, &playback::Transport::flagsChanged, &loop, wake);
        connect(this, &DecodingRun::fileEnded, &loop, wake);
        loop.exec();
        if (!woken) {
            // The program is quitting: leave the file to the player, which removes it.
            waiting_ = false;
            player_.stop();
            reason = QStringLiteral("the program is closing");
            return FileResult::Failed;
        }
    }
    waiting_ = false;

    if (transport_.takeDecodeInterrupted())
        return FileResult::Interrupted;
    if (!endedOk_) {
        reason = endedError_.isEmpty() ? QStringLiteral("the player failed") : endedError_;
        return FileResult::Failed;
    }
    return FileResult::Done;
}

void DecodingRun::waitForComponent()
{
    // An MP3 playback now holds the player; the next file waits until it is over.
    playback::waitWhile([this] { return state_.Check2; }, &transport_, &playback::Transport::flagsChanged);
}

Outcome DecodingRun::verify(const QString& input, const QString& temp)
{
    return OutputCheck::checkWav(temp, input);
}

} // namespace tf::conversion
