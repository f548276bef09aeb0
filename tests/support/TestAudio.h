#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace tf::test {

// Writes a sine tone as a WAV file with libsndfile. format is a libsndfile SF_FORMAT_* subtype
// (SF_FORMAT_PCM_16 when 0). Returns false when the file could not be written.
bool writeSineWav(const QString& path, int sampleRate, int channels, double seconds, double frequency = 440.0,
                  int subtype = 0);

// A file named .mp3 that holds no MPEG audio.
struct MisnamedFile
{
    QString what; // e.g. "AAC in ADTS"
    QString path;
};

// Writes, into dir, files named .mp3 that are no MPEG audio, as users meet them: a second of
// AAC in ADTS form and in an MP4 container (made by ffmpeg), a WAV of a tone, random data in
// which two frame headers stand by chance where one frame would end and the next begin, and a
// lone frame at the start followed by AAC. Empty, with the reason in *error, when ffmpeg fails.
std::vector<MisnamedFile> writeMisnamedMp3Files(const QString& dir, QString* error);

// The folder of the shared test files, or "" when it is absent.
QString sharedTestData();

// Dominant frequency of a mono/stereo float signal (first channel), by zero crossings.
double estimateFrequency(const float* interleaved, long frames, int channels, int sampleRate);

// Share of a mono signal's energy that lies at the given frequency (Goertzel): 1 for a pure
// tone, lower when other sounds are mixed in. Gaps of silence do not lower it.
double toneShare(const float* samples, long n, double frequency, int sampleRate);

// Records the null sink's monitor (mono, 44.1 kHz) with parec while a test plays into it.
class SinkRecorder
{
public:
    bool start(); // false when parec could not be started
    // Ends the recording; returns the samples from the first audible one on.
    std::vector<float> stop();

private:
    QTemporaryDir dir_;
    QProcess rec_;
};

} // namespace tf::test
