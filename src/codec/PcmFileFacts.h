#pragma once

#include "core/Result.h"

#include <QString>

namespace tf::codec {

// What the header of an audio file that libsndfile reads tells (WAV, AIFF, FLAC, ...).
struct PcmFileFacts
{
    qint64 frames = 0;
    int rate = 0;
    // A WAV file: plain, WAVE_FORMAT_EXTENSIBLE, or RF64 (the form past 4 GB).
    bool isWav = false;

    // The facts of the file at path; a failure when it cannot be read as audio.
    static core::Result<core::Failure, PcmFileFacts> read(const QString& path);
};

} // namespace tf::codec
