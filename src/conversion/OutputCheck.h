#pragma once

#include "core/Result.h"

#include <QString>

namespace tf::conversion {

// Checks a written file against what its conversion read before the conversion counts as
// done: the audio the encoder read, the samples the decoder wrote, not what the input's header
// promises (a stream's unknown length, a length frame that does not fit the file). Both checks
// read headers and frame headers only (codec::Mp3Facts, codec::PcmFileFacts), never decode, so
// they cost a few milliseconds a file.
class OutputCheck
{
public:
    // mp3 must be MPEG audio whose length is that of the input within one MPEG frame: inputFrames
    // sample frames at inputRate, as the encoder read them. When bitrate (bits per second) or
    // sampleRate (Hz) is not 0, its first audio frame must have it.
    static core::Result<> checkMp3(const QString& mp3, qint64 inputFrames, int inputRate, qint32 bitrate,
                                   int sampleRate);

    // wav must be a WAV (or RF64) file with exactly 'samples' sample frames at 'rate': what the
    // decoder wrote.
    static core::Result<> checkWav(const QString& wav, qint64 samples, long rate);
};

} // namespace tf::conversion
