#include "playback/Transport.h"

#include "codec/Player.h"
#include "codec/SecondsText.h"
#include "codec/WaveDevice.h"
#include "core/EventWait.h"
#include "core/FilePaths.h"
#include "platform/Clock.h"
#include "project/ProjectList.h"
#include "state/AppState.h"
#include "state/MainControls.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tf::playback {

namespace {

// The unit of the caption that starts a WAV playback; the ticks after it say kSeconds.
const QString kStartCaptionUnit = QStringLiteral(" Sekunden");
const QString kSeconds = QStringLiteral(" seconds");
const QString kSlash = QStringLiteral(" / ");
const QString kWavExtension = QStringLiteral("wav");

// The WAV playback timer is rescheduled after each tick to fire just after the next whole
// second of playing time (or just after the end), so the caption changes within a millisecond
// or two of each second without waking the UI thread a thousand times a second. The cap keeps
// the bar following a clock that is corrected meanwhile.
constexpr int kWaveTimerMaxIntervalMs = 250;

// The caption that starts a WAV playback: "0 / " and the length in seconds with its fraction.
QString startCaption(qint64 lengthMs, QLocale locale)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("0") + kSlash +
           locale.toString(static_cast<double>(lengthMs) / 1000.0, 'f', QLocale::FloatingPointShortest) +
           kStartCaptionUnit;
}

qint32 toInt32(double v)
{
    return static_cast<qint32>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

} // namespace

Transport::Transport(state::AppState& state, state::MainControls& controls, project::ProjectList& list,
                     codec::Player& player, codec::WaveDevice& wave, const platform::Clock& clock,
                     QObject* parent)
    : QObject(parent), state_(state), controls_(controls), list_(list), player_(player), wave_(wave),
      clock_(clock)
{
    waveTimer_.setTimerType(Qt::PreciseTimer);
    waveTimer_.setInterval(1);
    connect(&waveTimer_, &QTimer::timeout, this, &Transport::waveTick);
    connect(&player_, &codec::Player::progress, this, &Transport::playerProgress);
    connect(&player_, &codec::Player::ended, this, &Transport::playerEnded);
}

void Transport::startWaveTimer()
{
    waveTimer_.start(1);
}

void Transport::stopWaveTimer()
{
    waveTimer_.stop();
}

void Transport::display(const std::function<void(state::MainControls&)>& show)
{
    if (state_.activeRuns == 0)
        show(controls_);
}

void Transport::play()
{
    const QString text = list_.currentText();
    if (list_.currentIndex() < 0 || text.isEmpty())
        return;

    stop();
    if (!core::waitWhile([this] { return state_.playback.playing != state::Playing::Nothing; }, this,
                         &Transport::playbackEnded))
        return; // the program is quitting

    if (core::paths::extension(text) == kWavExtension)
        playWave(text);
    else
        playMp3(text);
}

void Transport::playWave(const QString& path)
{
    state::PlaybackState& playback = state_.playback;
    playback.playing = state::Playing::WavOnWaveDevice;
    playback.side = state::PlaybackSide::WaveDevice;
    playback.paused = false; // a Pause during Play's wait went to the player

    // A file the device cannot open plays nothing and has no length: nothing is shown.
    wave_.close();
    (void)wave_.open(path);
    wave_.play();
    const std::optional<qint64> length = wave_.lengthMs();
    if (!length)
        return;
    // The bar's scale is set also while a run holds the band, for the display's return.
    controls_.setPositionMax(static_cast<int>(std::min<qint64>(*length / 1000, INT32_MAX)));
    display([](state::MainControls& band) { band.setPositionBarVisible(true); });
    playback.waveStartMs = static_cast<double>(clock_.tickMs());
    startWaveTimer();
    if (const std::optional<qint64> again = wave_.lengthMs())
        display([&](state::MainControls& band) { band.setStatusText(startCaption(*again, locale_)); });
}

void Transport::playMp3(const QString& path)
{
    state::PlaybackState& playback = state_.playback;
    playback.playing = state::Playing::Mp3OnPlayer;
    playback.side = state::PlaybackSide::Player;
    (void)player_.open(path, nullptr); // a failure ends the playback through ended()
    player_.start();
    controls_.setPositionMax(player_.frameCount());
}

void Transport::pause()
{
    state::PlaybackState& playback = state_.playback;
    if (playback.side == state::PlaybackSide::Player) {
        player_.togglePause();
        playback.paused = !playback.paused;
        return;
    }
    if (!playback.paused) {
        // The timer's last tick may be up to its longest interval old: the time played since
        // then counts, or each pause would move the count and the end back by that much.
        if (waveTimer_.isActive())
            takeElapsedTime();
        wave_.pause();
        playback.paused = true;
        stopWaveTimer();
    } else {
        wave_.play();
        playback.paused = false;
        playback.waveStartMs = static_cast<double>(clock_.tickMs()) - playback.waveElapsedMs;
        startWaveTimer();
    }
}

void Transport::stop()
{
    state::PlaybackState& playback = state_.playback;
    if (playback.side == state::PlaybackSide::WaveDevice) {
        wave_.stop();
        wave_.close();
        playback.playing = state::Playing::Nothing;
        stopWaveTimer();
        display([](state::MainControls& band) {
            band.setPositionBarVisible(false);
            band.setStatusTextVisible(false);
        });
        emit playbackEnded();
    } else {
        if (playback.paused)
            player_.togglePause(); // resumed first, then stopped
        player_.stop();
    }
    playback.paused = false;
}

void Transport::positionBarChanged()
{
    controls_.setPositionBarVisible(true);
    controls_.setStatusTextVisible(true);
}

void Transport::takeElapsedTime()
{
    state::PlaybackState& playback = state_.playback;
    playback.waveElapsedMs = toInt32(static_cast<double>(clock_.tickMs()) - playback.waveStartMs);
}

void Transport::waveTick()
{
    takeElapsedTime();

    state::PlaybackState& playback = state_.playback;
    const std::optional<qint64> length = wave_.lengthMs();
    if (!length || playback.waveElapsedMs / 1000.0 > static_cast<double>(*length) / 1000.0) {
        // Played to the end: the device stays open until the next Stop or Play.
        playback.waveElapsedMs = 0;
        stopWaveTimer();
        display([](state::MainControls& band) {
            band.setPositionBarVisible(false);
            band.setStatusTextVisible(false);
            band.setStatusText(QString());
        });
        return;
    }

    const qint32 elapsed = std::max<qint32>(0, playback.waveElapsedMs);
    display([&](state::MainControls& band) {
        band.setPosition(elapsed / 1000);
        // The caption's length is asked of the device again, so only while the band is ours.
        if (const std::optional<qint64> again = wave_.lengthMs())
            band.setStatusText(codec::secondsText(elapsed, *again) + kSeconds);
    });

    if (waveTimer_.isActive()) {
        const qint64 toNextSecond = 1000 - elapsed % 1000;
        const qint64 toEnd = *length + 1 - elapsed;
        const qint64 next = std::clamp<qint64>(std::min(toNextSecond, toEnd), 1, kWaveTimerMaxIntervalMs);
        if (next != waveTimer_.interval())
            waveTimer_.start(static_cast<int>(next));
    }
}

void Transport::playerProgress(qint32 frame)
{
    display([&](state::MainControls& band) {
        band.setStatusText(codec::secondsText(player_.elapsedMs(frame), player_.lengthMs()) + kSeconds);
        band.setPosition(frame);
    });
}

void Transport::playerEnded()
{
    display(&state::MainControls::resetAfterComponentEnd);
    state_.playback.playing = state::Playing::Nothing;
    emit playbackEnded();
}

} // namespace tf::playback
