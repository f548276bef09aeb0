// The wave-audio device: arbitrary command strings, and arbitrary bytes opened as a WAV file.
#include "FuzzFile.h"
#include "platform/AudioOutput.h"
#include "playback/WaveAudioDevice.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static FuzzFile file(".wav");
    tf::playback::WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
    QByteArray reply(30, '\0');
    if (size > 0 && data[0] == 'W') {
        const QString& path = file.write(data + 1, size - 1);
        const QByteArray open = "Open \"" + path.toLocal8Bit() + "\" Type Waveaudio alias wav";
        device.sendString(open, nullptr, 0);
        device.sendString("status wav length wait", &reply, 30);
        device.sendString("Play wav", nullptr, 0);
        device.sendString("Pause wav", nullptr, 0);
        device.sendString("Stop wav wait", nullptr, 0);
        device.sendString("Close wav", nullptr, 0);
    } else {
        const QByteArray command(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        for (const QByteArray& line : command.split('\n'))
            device.sendString(line, &reply, 30);
        device.sendString("Close wav", nullptr, 0);
    }
    return 0;
}
