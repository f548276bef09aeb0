#pragma once

#include <QByteArray>
#include <QString>

namespace tf::test {

// Encodes 'seconds' of a mono sine with libmp3lame (CBR) and writes it to 'path' with nothing
// else (no tags, no Info frame). Returns false when encoding or writing failed.
bool writeSineMp3(const QString& path, double seconds = 1.0, int bitrateKbps = 128, int sampleRate = 44100);

} // namespace tf::test
