#pragma once

#include "ToolRun.h"

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tf::test {

// Decoded contents of a sound file, as floats.
struct Pcm
{
    int rate = 0;
    int channels = 0;
    long frames = 0;
    std::vector<float> samples;
    bool ok = false;
};

Pcm readSound(const QString& path);
// Writes a sine of any libsndfile format (major | subtype).
bool writeSine(const QString& path, int format, int rate, int channels, double seconds, double freq);
// Encodes a file with the project's encoder and waits for the end; "" on success, else the error.
QString encodeFile(const QString& wav, const QString& mp3, int bitrate, bool half);
// The outcome carried by one ended() signal that a QSignalSpy caught.
core::Result<> endedResult(const QList<QVariant>& args);
// True when a PulseAudio server answers.
bool pulseReachable();

} // namespace tf::test
