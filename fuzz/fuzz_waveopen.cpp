// The wave-audio device opening arbitrary bytes as a WAV file, then playing, pausing, stopping
// and closing it. An open file has a length; a failed open leaves nothing open.
#include "FuzzCheck.h"
#include "FuzzFile.h"
#include "codec/WaveAudioDevice.h"
#include "platform/AudioOutput.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static FuzzFile file(".wav");
    tf::codec::WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
    const tf::core::Result<> opened = device.open(file.write(data, size));
    FUZZ_CHECK(opened.ok() == device.isOpen());
    FUZZ_CHECK(opened.ok() == device.lengthMs().has_value());
    FUZZ_CHECK(!device.lengthMs() || *device.lengthMs() >= 0);
    FUZZ_CHECK(opened.ok() || !opened.reason().isEmpty());
    device.play();
    device.pause();
    device.play();
    device.stop();
    device.close();
    FUZZ_CHECK(!device.isOpen() && !device.lengthMs());
    return 0;
}
