#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace tf::test {

// A PulseAudio server of the test's own, so that stopping it or listening to it disturbs no
// other test. Its one sink, the default, writes everything it plays, mixed to mono 44.1 kHz, to
// a pipe at the pace of the system clock: a recording of it holds every sample, from the first on
// (a null sink's monitor drops the start of a sound that wakes the sink). start() points this
// process's sound clients at the server (PULSE_SERVER and the runtime folders) until the object
// goes; after kill(), start() brings it back at the same address.
class PrivateSoundServer
{
public:
    static constexpr int kRate = 44100;
    // The sink; its monitor, unlike a null sink's, also runs while nothing plays.
    static inline const QString kSink = QStringLiteral("private_pipe");

    ~PrivateSoundServer();
    // False when pulseaudio is missing or its sink is not there within a few seconds.
    bool start();
    void kill();
    // Records what the sink plays from now on, until stopRecording(), which returns it.
    bool startRecording();
    std::vector<float> stopRecording();

private:
    static inline const char* const kEnvironment[] = {"XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                                      "PULSE_SERVER"};

    QTemporaryDir runtime_;
    // The environment before start(), given back at the end.
    std::vector<std::pair<QByteArray, bool>> before_;
    QProcess server_;
    QProcess recorder_;
};

} // namespace tf::test
