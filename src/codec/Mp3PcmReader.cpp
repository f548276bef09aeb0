/*
 * Opens an MP3 file with libmpg123 and hands out its audio as interleaved 32-bit float PCM. open()
 * reads the stream's rate and channel count on a probe handle. It then rewinds the same descriptor
 * and opens a second handle fixed to that format, so frames that differ are converted rather than
 * changing the output. read() decodes blocks from that second handle.
 */
#include "codec/Mp3PcmReader.h"

#include "codec/CodecTexts.h"
#include "codec/Mpg123Handle.h"
#include "core/FileAccess.h"

#include <QFile>

#include <mpg123.h>

#include <unistd.h>

namespace tf::codec {

namespace {

using HandlePtr = Mpg123Handle::Pointer;

} // namespace

struct Mp3PcmReader::Private
{
    QFile file;
    // Declared after file, so it is destroyed first, while the descriptor it reads is still open.
    HandlePtr mh;
    long rate = 0;
    int channels = 0;
    QString error;
};

Mp3PcmReader::Mp3PcmReader(std::unique_ptr<Private> p) : d(std::move(p)) {}
Mp3PcmReader::~Mp3PcmReader() = default;

std::unique_ptr<Mp3PcmReader> Mp3PcmReader::open(const QString& path, QString* error)
{
    auto p = std::make_unique<Private>();
    if (!core::files::factsOf(path).isFile) {
        *error = texts::kNotAFile.arg(path);
        return nullptr;
    }
    if (const core::Result<> opened = core::files::open(p->file, path, QIODevice::ReadOnly); !opened) {
        *error = texts::kCannotRead.arg(path, opened.reason());
        return nullptr;
    }
    const int fd = p->file.handle();
    HandlePtr probe = Mpg123Handle::make(MPG123_ENC_FLOAT_32);
    int encoding = 0;
    if (!probe || mpg123_open_fd(probe.get(), fd) != MPG123_OK ||
        mpg123_getformat(probe.get(), &p->rate, &p->channels, &encoding) != MPG123_OK || p->channels < 1) {
        *error = texts::kNoMpegFrames.arg(path);
        return nullptr;
    }
    probe.reset();
    p->mh = Mpg123Handle::make(MPG123_ENC_FLOAT_32, p->rate, p->channels);
    // The probe's reading moved the shared descriptor, so it is set back to offset 0 before the
    // work handle opens it.
    if (!p->mh || ::lseek(fd, 0, SEEK_SET) != 0 || mpg123_open_fd(p->mh.get(), fd) != MPG123_OK) {
        *error = texts::kNoMpegFrames.arg(path);
        return nullptr;
    }
    return std::unique_ptr<Mp3PcmReader>(new Mp3PcmReader(std::move(p)));
}

long Mp3PcmReader::rate() const
{
    return d->rate;
}

int Mp3PcmReader::channels() const
{
    return d->channels;
}

long Mp3PcmReader::read(float* samples, long frames)
{
    // For example, 1024 stereo frames ask for 1024 * 2 * 4 = 8192 bytes.
    const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(d->channels) * sizeof(float);
    size_t done = 0;
    for (;;) {
        const int rc = mpg123_read(d->mh.get(), reinterpret_cast<unsigned char*>(samples), bytes, &done);
        if (rc == MPG123_OK || (rc == MPG123_DONE && done > 0))
            return static_cast<long>(done / (static_cast<size_t>(d->channels) * sizeof(float)));
        if (rc == MPG123_DONE)
            return 0;
        // A format notice with no data is retried; with data, the frames decoded so far are
        // returned.
        if (rc == MPG123_NEW_FORMAT) {
            if (done > 0)
                return static_cast<long>(done / (static_cast<size_t>(d->channels) * sizeof(float)));
            continue;
        }
        d->error = QString::fromLocal8Bit(mpg123_strerror(d->mh.get()));
        return -1;
    }
}

const QString& Mp3PcmReader::error() const
{
    return d->error;
}

} // namespace tf::codec
