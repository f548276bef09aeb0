#include "playback/Transport.h"

#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "app/core/ModuleX.h"
#include "platform/Clock.h"
#include "playback/EventWait.h"
#include "playback/Player.h"
#include "playback/WaveCommands.h"
#include "project/ProjectList.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tf::playback {

namespace {

const QString kSekunden = QStringLiteral(" Sekunden");
const QString kSeconds = QStringLiteral(" seconds");
const QString kSlash = QStringLiteral(" / ");
const QString kWavExtension = QStringLiteral("wav");

// Timer2 is rescheduled after each tick to fire just after the next whole second of playing
// time (or just after the end), so the caption changes within a millisecond or two of each
// second without waking the UI thread a thousand times a second. The cap keeps the bar
// following a clock that is corrected meanwhile.
constexpr int kTimer2MaxIntervalMs = 250;

// The device's length reply: decimal digits up to the first NUL.
std::optional<qint64> parseLength(const QString& reply)
{
    const qsizetype nul = reply.indexOf(QChar(0));
    const QString digits = (nul < 0 ? reply : reply.left(nul)).trimmed();
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

qint32 toInt32(double v)
{
    return static_cast<qint32>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

} // namespace

Transport::Transport(AppState& state, MainControls& controls, ProjectList& list, Player& player,
                     WaveCommands& wave, const platform::Clock& clock, QObject* parent)
    : QObject(parent), state_(state), controls_(controls), list_(list), player_(player), wave_(wave),
      clock_(clock)
{
    timer2_.setTimerType(Qt::PreciseTimer);
    timer2_.setInterval(1);
    connect(&timer2_, &QTimer::timeout, this, &Transport::waveTick);
    connect(&player_, &Player::progress, this, &Transport::playerProgress);
    connect(&player_, &Player::ended, this, &Transport::playerEnded);
}

void Transport::startTimer2()
{
    timer2_.start(1);
}

void Transport::stopTimer2()
{
    timer2_.stop();
}

void Transport::Play()
{
    const QString text = list_.currentText();
    if (list_.currentIndex() < 0 || text.isEmpty())
        return;

    Stop();
    if (!waitWhile([this] { return state_.PlayModus == kTrue; }, this, &Transport::flagsChanged))
        return; // the program is quitting

    state_.PlayModus = kTrue;
    state_.Check6 = ModuleX::GetExtension(text) == kWavExtension;

    if (state_.Check6) {
        wave_.GetShortPath(text);
        wave_.WaveOpen(wave_.DevicePath);
        wave_.WavePlay();
        const std::optional<qint64> length = parseLength(wave_.WaveLength());
        if (!length)
            return;
        controls_.setScrollMax(static_cast<int>(std::min<qint64>(*length / 1000, INT32_MAX)));
        if (!runHoldsStatusBand())
            controls_.setScrollVisible(true);
        state_.Pauseeee = kFalse;
        state_.StartTime = static_cast<double>(clock_.tickMs());
        startTimer2();
        const std::optional<qint64> again = parseLength(wave_.WaveLength());
        if (!again || runHoldsStatusBand())
            return;
        QLocale loc = locale_;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        controls_.setLabel3Caption(
            QStringLiteral("0") + kSlash +
            loc.toString(static_cast<double>(*again) / 1000.0, 'f', QLocale::FloatingPointShortest) +
            kSekunden);
        return;
    }

    (void)player_.open(text, nullptr); // a failure ends the playback through ended()
    player_.start();
    controls_.setScrollMax(player_.frameCount());
    state_.Check1 = true;
    state_.Check2 = true;
    state_.Check7 = true;
    emit flagsChanged();
}

void Transport::Pause()
{
    if (state_.Check6) {
        if (state_.Pauseeee == kFalse) {
            // Timer2's last tick may be up to its longest interval old: the time played since
            // then counts, or each pause would move the count and the end back by that much.
            if (timer2_.isActive())
                takeElapsedTime();
            wave_.WavePause();
            state_.Pauseeee = kTrue;
            stopTimer2();
        } else {
            wave_.WavePlay();
            state_.Pauseeee = kFalse;
            state_.StartTime = static_cast<double>(clock_.tickMs()) - state_.VergangeneZeit;
            startTimer2();
        }
        return;
    }
    player_.togglePause();
    state_.Pausee = state_.Pausee == kTrue ? kFalse : kTrue;
}

void Transport::Stop()
{
    if (state_.Check6) {
        wave_.WaveStop();
        wave_.WaveClose();
        stopTimer2();
        if (!runHoldsStatusBand()) {
            controls_.setScrollVisible(false);
            controls_.setLabel3Visible(false);
        }
        emit flagsChanged();
    } else {
        if (state_.Pausee == kTrue) {
            player_.togglePause();
            state_.Pausee = kFalse;
        }
        player_.stop();
    }
    state_.Pausee = kFalse;
    state_.Pauseeee = kFalse;
}

void Transport::positionBarChanged()
{
    controls_.setScrollVisible(true);
    controls_.setLabel3Visible(true);
}

bool Transport::runHoldsStatusBand() const
{
    return state_.activeRuns > 0;
}

void Transport::takeElapsedTime()
{
    state_.StopTime = static_cast<double>(clock_.tickMs());
    state_.VergangeneZeit = toInt32(state_.StopTime - state_.StartTime);
}

void Transport::waveTick()
{
    takeElapsedTime();

    const std::optional<qint64> length = parseLength(wave_.WaveLength());
    if (!length || state_.VergangeneZeit / 1000.0 > static_cast<double>(*length) / 1000.0) {
        // Played to the end: the device stays open until the next Stop or Play.
        state_.VergangeneZeit = 0;
        stopTimer2();
        if (!runHoldsStatusBand()) {
            controls_.setScrollVisible(false);
            controls_.setLabel3Visible(false);
            controls_.setLabel3Caption(QString());
        }
        return;
    }

    const qint32 elapsed = std::max<qint32>(0, state_.VergangeneZeit);
    if (!runHoldsStatusBand()) {
        controls_.setScrollValue(elapsed / 1000);
        if (const std::optional<qint64> again = parseLength(wave_.WaveLength()))
            controls_.setLabel3Caption(QString::number(elapsed / 1000) + kSlash +
                                       QString::number(*again / 1000) + kSeconds);
    }

    if (timer2_.isActive()) {
        const qint64 toNextSecond = 1000 - elapsed % 1000;
        const qint64 toEnd = *length + 1 - elapsed;
        const qint64 next = std::clamp<qint64>(std::min(toNextSecond, toEnd), 1, kTimer2MaxIntervalMs);
        if (next != timer2_.interval())
            timer2_.start(static_cast<int>(next));
    }
}

QString Transport::secondsText(qint32 frame, const Player& player)
{
    // Halves go to the even neighbour (the default rounding mode).
    const double ms = std::nearbyint(static_cast<double>(frame) * static_cast<double>(player.msPerFrame()));
    const qint64 e = static_cast<qint64>(ms) / 1000;
    const qint64 t = static_cast<qint64>(player.lengthMs()) / 1000;
    return QString::number(e) + kSlash + QString::number(t);
}

void Transport::playerProgress(qint32 frame)
{
    if (runHoldsStatusBand())
        return;
    controls_.setLabel3Caption(secondsText(frame, player_) + kSeconds);
    controls_.setScrollValue(frame);
}

void Transport::playerEnded()
{
    if (!runHoldsStatusBand())
        controls_.resetAfterComponentEnd();
    state_.Check2 = false;
    state_.Check7 = false;
    state_.PlayModus = kFalse;
    emit flagsChanged();
}

} // namespace tf::playback
