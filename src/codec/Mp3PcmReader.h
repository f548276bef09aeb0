#pragma once

#include <QString>

#include <memory>

namespace tf::codec {

// An MP3 file decoded by libmpg123 to 32-bit float PCM, block by block, gapless: at the rate and
// channel count of its first frame from start to end (libmpg123 converts frames that differ).
// For measuring, not for writing: nothing of it goes to a file.
class Mp3PcmReader
{
public:
    ~Mp3PcmReader();

    // The reader of the file at path; null with error set where it cannot be read or holds no
    // MPEG audio.
    static std::unique_ptr<Mp3PcmReader> open(const QString& path, QString* error);

    long rate() const;
    int channels() const;
    // Decodes up to frames frames (interleaved) into samples; the count decoded, 0 at the end,
    // -1 on an error (error()).
    long read(float* samples, long frames);
    const QString& error() const;

private:
    struct Private;
    explicit Mp3PcmReader(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace tf::codec
