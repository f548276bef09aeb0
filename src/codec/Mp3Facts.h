#pragma once

#include "core/Result.h"

#include <QString>

namespace tf::codec {

// What an MP3 file's headers and frame headers tell, read without decoding (libmpg123's frame
// scan): a few milliseconds a file.
struct Mp3Facts
{
    long rate = 0;
    int bitrateKbps = 0; // of the first audio frame
    qint64 samples = 0;  // per channel; exact (a length frame, or the scan of every frame)
    int samplesPerFrame = 0;
    bool gapless = false; // a length frame gives the count, without encoder delay and padding

    // The facts of the file at path; a failure says why in words that follow the file's name
    // ("cannot be opened", "holds no MPEG audio", ...).
    static core::Result<core::Failure, Mp3Facts> read(const QString& path);
};

} // namespace tf::codec
