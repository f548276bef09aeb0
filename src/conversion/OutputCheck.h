#pragma once

#include "core/Result.h"

#include <QString>

namespace tf::conversion {

// Checks a written file against its input before a conversion counts as done. Both checks
// read headers and frame headers only (codec::Mp3Facts, codec::PcmFileFacts), never decode, so
// they cost a few milliseconds a file.
class OutputCheck
{
public:
    // mp3 must be MPEG audio whose length is that of wavInput within one MPEG frame; when
    // bitrate (bits per second) or sampleRate (Hz) is not 0, its first audio frame must have it.
    static core::Result<> checkMp3(const QString& mp3, const QString& wavInput, qint32 bitrate,
                                   int sampleRate);

    // wav must be a WAV (or RF64) file with exactly the sample count and the sample rate that libmpg123
    // finds in mp3Input.
    static core::Result<> checkWav(const QString& wav, const QString& mp3Input);
};

} // namespace tf::conversion
