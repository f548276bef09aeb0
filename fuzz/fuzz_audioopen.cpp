// Opening arbitrary bytes as an MP3 in the player and as audio in the encoder.
#include "FuzzFile.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "core/AtomicOutput.h"
#include "platform/AudioOutput.h"

#include <QCoreApplication>

// Each input goes through two readers: the same bytes are written as an .mp3 for the player and as
// a .wav for the encoder, and every result is discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Built on the first input and kept for the whole run, like the two scratch files; the player
    // and the encoder are made afresh for each input.
    static QCoreApplication app(argc, argv);
    static FuzzFile mp3(".mp3");
    static FuzzFile wav(".wav");
    {
        tf::codec::Mp3Player player(tf::platform::silentAudioOutputFactory());
        if (player.open(mp3.write(data, size), nullptr)) {
            (void)player.frameCount();
            (void)player.lengthMs();
        }
    }
    {
        tf::codec::Mp3Encoder encoder;
        // Only prepare runs, reading the input as audio; the output path points into a folder that
        // is not expected to exist.
        tf::core::AtomicOutput output(QStringLiteral("/nonexistent-dir/out.mp3"));
        (void)encoder.prepare(wav.write(data, size), &output);
    }
    return 0;
}
