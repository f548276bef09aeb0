// The wave-audio device: arbitrary command strings, and arbitrary bytes opened as a WAV file.
// Every command gets a 30-byte reply buffer: a rejected command leaves it as it was, and what a
// command writes there is decimal digits ended by a NUL.
#include "FuzzCheck.h"
#include "FuzzFile.h"
#include "codec/WaveAudioDevice.h"
#include "platform/AudioOutput.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace {

constexpr int kReplyLength = 30;

void send(tf::codec::WaveAudioDevice& device, const QByteArray& command, QByteArray& reply)
{
    const QByteArray before = reply;
    const quint32 error = device.sendString(command, &reply, kReplyLength);
    FUZZ_CHECK(reply.size() == kReplyLength);
    if (error != 0) {
        FUZZ_CHECK(reply == before);
    } else if (reply != before) {
        const qsizetype end = reply.indexOf('\0');
        FUZZ_CHECK(end > 0);
        FUZZ_CHECK(std::all_of(reply.begin(), reply.begin() + end, [](char c) { return std::isdigit(c); }));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static FuzzFile file(".wav");
    tf::codec::WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
    QByteArray reply(kReplyLength, '\0');
    if (size > 0 && data[0] == 'W') {
        const QString& path = file.write(data + 1, size - 1);
        send(device, "Open \"" + path.toLocal8Bit() + "\" Type Waveaudio alias wav", reply);
        for (const char* command :
             {"status wav length wait", "Play wav", "Pause wav", "Stop wav wait", "Close wav"})
            send(device, command, reply);
    } else {
        const QByteArray commands(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        for (const QByteArray& line : commands.split('\n'))
            send(device, line, reply);
        send(device, "Close wav", reply);
    }
    return 0;
}
