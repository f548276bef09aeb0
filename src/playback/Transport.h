#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace tf {
namespace state {
struct AppState;
class MainControls;
} // namespace state
namespace project {
class ProjectList;
}
namespace platform {
class Clock;
}
} // namespace tf

namespace tf::codec {
class Player;
class WaveDevice;
} // namespace tf::codec

namespace tf::playback {

// The transport of the main window: Play, Pause and Stop of the project's current entry, the
// WAV playback timer, and the handlers of the player's progress and end events. It
// drives the status band through MainControls and keeps the playback state of AppState.
//
// A WAV entry (extension exactly "wav") plays on the wave device, every other entry on the
// player. The player's signals are connected by the constructor.
// The decoding run has a decoder of its own, so a playback never ends a file being decoded.
//
// While an encoding or decoding run is going on the status band shows the run's progress: a
// playback started meanwhile plays and keeps its state, but leaves the position bar, the
// status text and the buttons to the run; from the run's end on its display comes back with
// its next tick or progress event.
//
// All calls are made on the UI thread.
class Transport : public QObject
{
    Q_OBJECT
public:
    Transport(state::AppState& state, state::MainControls& controls, project::ProjectList& list,
              codec::Player& player, codec::WaveDevice& wave, const platform::Clock& clock,
              QObject* parent = nullptr);

    // The Play button, "&Play" and the list's double-click. Stops what plays, waits (processing
    // events) until it has stopped, then plays the current entry. No current entry or an
    // empty text: nothing at all. Failures end it silently.
    void play();
    // The Pause button: pause or resume on the playback's side (that of the latest Play).
    void pause();
    // The Stop button and closing the main window: stop on the playback's side.
    void stop();

    // Every change of the position bar's value, by the program or by the user: shows the bar
    // and the status text. Moving the bar does not move the playback.
    void positionBarChanged();
    // One tick of the WAV playback timer.
    void waveTick();
    // The player's progress event (current frame) and end event.
    void playerProgress(qint32 frame);
    void playerEnded();

    bool waveTimerActive() const { return waveTimer_.isActive(); }
    // Locale of the fraction in the start text of a WAV playback (default: QLocale()).
    void setLocale(const QLocale& locale) { locale_ = locale; }

signals:
    // Emitted when nothing plays any more: after a Stop on the wave device's side and at the
    // player's end event. Play's wait tests the state again.
    void playbackEnded();

private:
    void playWave(const QString& path);
    void playMp3(const QString& path);
    void startWaveTimer();
    void stopWaveTimer();
    // The playback's display on the status band: 'show' runs unless a run holds the band.
    void display(const std::function<void(state::MainControls&)>& show);
    // The WAV playing time from the clock: the first step of a tick, and of a pause.
    void takeElapsedTime();

    state::AppState& state_;
    state::MainControls& controls_;
    project::ProjectList& list_;
    codec::Player& player_;
    codec::WaveDevice& wave_;
    const platform::Clock& clock_;
    QTimer waveTimer_;
    QLocale locale_;
};

} // namespace tf::playback
