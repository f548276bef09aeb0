#include "tags/Mp3Info.h"

#include "codec/CodecTexts.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "tags/TagTexts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::tags {

namespace {

constexpr int kTail = Id3v1Tag::kSize + 3; // room to tell an APEv2 footer from an ID3v1 tag

// The ID3v1 trailer within the last bytes of a file, when there is one. An APEv2 footer at the
// end also holds "TAG" 3 bytes into it ("APETAGEX"); that is no ID3v1 tag.
std::optional<QByteArray> trailerIn(const QByteArray& tail)
{
    if (tail.size() < Id3v1Tag::kSize)
        return std::nullopt;
    const QByteArray trailer = tail.right(Id3v1Tag::kSize);
    if (!trailer.startsWith("TAG"))
        return std::nullopt;
    if (tail.size() >= kTail && tail.right(kTail).startsWith("APETAGEX"))
        return std::nullopt;
    return trailer;
}

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A file descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the error of the close (a delayed write error shows here).
    int close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

ssize_t preadFull(int fd, char* buf, size_t n, off_t at)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, buf + done, n - done, at + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r < 0 ? -1 : static_cast<ssize_t>(done);
        done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

// One positioned write of the whole buffer; returns the bytes written or -1 (errno set).
ssize_t pwriteOnce(int fd, const char* buf, size_t n, off_t at)
{
    ssize_t w;
    do {
        w = ::pwrite(fd, buf, n, at);
    } while (w < 0 && errno == EINTR);
    return w;
}

core::Result<TagFailure> failure(TagFailure code, const QString& reason)
{
    return core::Result<TagFailure>::failure(code, reason);
}

core::Result<Mp3OpenFailure> failure(Mp3OpenFailure code, const QString& reason)
{
    return core::Result<Mp3OpenFailure>::failure(code, reason);
}

struct OpenedForWrite
{
    core::Result<TagFailure> status;
    off_t size = 0;
    QByteArray tail; // the last kTail bytes (fewer for a shorter file)
};

// Opens an existing regular file for writing (never creates one) and reads its tail.
OpenedForWrite openForWrite(const QString& path, Fd& fd)
{
    OpenedForWrite r;
    if (!core::files::canName(path)) {
        r.status = failure(TagFailure::NoFile, texts::kNoFileOpen);
        return r;
    }
    fd.reset(::open(core::fileNames::toBytes(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        r.status = failure(TagFailure::CannotOpen, texts::kCannotOpenForWriting + reason(errno));
        return r;
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        r.status = failure(TagFailure::NotRegular, texts::kNotARegularFile);
        return r;
    }
    r.size = st.st_size;
    const off_t tailSize = qMin<off_t>(r.size, kTail);
    r.tail.resize(static_cast<int>(tailSize));
    if (preadFull(fd.get(), r.tail.data(), static_cast<size_t>(tailSize), r.size - tailSize) != tailSize) {
        r.status = failure(TagFailure::ReadFailed, texts::kCannotRead + reason(errno));
    }
    return r;
}

} // namespace

void Mp3Info::reset()
{
    path_.clear();
    header_.reset();
    stream_.reset();
    hasTag_ = false;
    tag_ = Id3v1Tag();
    yearRead_ = 0;
    stamp_ = core::FileStamp();
}

core::Result<Mp3OpenFailure> Mp3Info::open(const QString& path)
{
    reset();
    path_ = path;
    if (!core::files::factsOf(path).isFile)
        return failure(Mp3OpenFailure::CannotRead, codec::texts::kNotAFile.arg(path));
    QFile file;
    if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadOnly); !opened)
        return failure(Mp3OpenFailure::CannotRead, codec::texts::kCannotRead.arg(path, opened.reason()));
    stamp_ = core::FileStamp::ofDescriptor(file.handle());

    const qint64 size = file.size();
    if (size >= Id3v1Tag::kSize && file.seek(size - qMin<qint64>(size, kTail))) {
        if (const auto trailer = trailerIn(file.read(kTail))) {
            if (auto tag = Id3v1Tag::parse(*trailer)) {
                tag_ = *tag;
                hasTag_ = true;
            }
        }
    }
    yearRead_ = tag_.year;
    file.close();

    stream_ = codec::MpegStream::read(path);
    if (stream_)
        header_ = stream_->firstFrame;
    if (!header_)
        return failure(Mp3OpenFailure::NoMpegFrame, codec::texts::kNoMpegFrames.arg(path));
    return {};
}

QString Mp3Info::layer() const
{
    return header_ ? QString::number(header_->layer) : QString();
}

qint32 Mp3Info::sampleRate() const
{
    return header_ ? header_->sampleRate : 0;
}

qint32 Mp3Info::bitrate() const
{
    return stream_ ? stream_->bitrate : 0;
}

bool Mp3Info::protection() const
{
    return header_ && header_->protection;
}

bool Mp3Info::copyright() const
{
    return header_ && header_->copyright;
}

bool Mp3Info::original() const
{
    return header_ && header_->original;
}

void Mp3Info::setGenre(qint16 number)
{
    tag_.genre = number >= 0 && number <= 255 ? number : Id3v1Tag::kNoGenre;
}

core::Result<TagFailure> Mp3Info::stillTheFileRead(int fd) const
{
    const core::FileStamp now = core::FileStamp::ofDescriptor(fd);
    if (now.device != stamp_.device || now.inode != stamp_.inode)
        return failure(TagFailure::FileChanged, texts::kFileReplaced);
    if (now != stamp_)
        return failure(TagFailure::FileChanged, texts::kFileChanged);
    // Looked at again: where modification times are coarse, a rewrite of the same size can
    // keep the stamp.
    if (!header_ || !codec::findFirstMpegFrame(path_))
        return failure(TagFailure::NotMpegAudio, texts::kNotMpegAudio);
    return {};
}

core::Result<TagFailure> Mp3Info::write()
{
    Fd fd(-1);
    const OpenedForWrite f = openForWrite(path_, fd);
    if (!f.status)
        return f.status;
    if (const core::Result<TagFailure> same = stillTheFileRead(fd.get()); !same)
        return same;

    Id3v1Tag out = tag_;
    // A year field that held no plain number goes back as it was unless the year was changed.
    if (!hasTag_ || tag_.year != yearRead_)
        out.rawYear.clear();
    const QByteArray bytes = out.render();

    const std::optional<QByteArray> old = trailerIn(f.tail);
    const off_t at = old ? f.size - Id3v1Tag::kSize : f.size;
    const ssize_t written = pwriteOnce(fd.get(), bytes.constData(), Id3v1Tag::kSize, at);
    if (written != Id3v1Tag::kSize) {
        const int err = written < 0 ? errno : ENOSPC;
        // Put the file back as it was: drop an appended part, or rewrite the old trailer.
        if (!old)
            (void)::ftruncate(fd.get(), f.size);
        else if (written > 0)
            (void)pwriteOnce(fd.get(), old->constData(), Id3v1Tag::kSize, at);
        stamp_ = core::FileStamp::ofDescriptor(fd.get()); // the bytes read, at a new time
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(err));
    }
    stamp_ = core::FileStamp::ofDescriptor(fd.get());
    if (const int err = fd.close()) {
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(err));
    }
    hasTag_ = true;
    yearRead_ = tag_.year;
    tag_.rawYear = Id3v1Tag::parse(bytes)->rawYear;
    return {};
}

core::Result<TagFailure> Mp3Info::remove()
{
    Fd fd(-1);
    const OpenedForWrite f = openForWrite(path_, fd);
    if (!f.status)
        return f.status;
    if (const core::Result<TagFailure> same = stillTheFileRead(fd.get()); !same)
        return same;
    if (trailerIn(f.tail)) {
        if (::ftruncate(fd.get(), f.size - Id3v1Tag::kSize) != 0) {
            return failure(TagFailure::WriteFailed, texts::kCannotRemove + reason(errno));
        }
        stamp_ = core::FileStamp::ofDescriptor(fd.get());
        if (const int err = fd.close()) {
            return failure(TagFailure::WriteFailed, texts::kCannotRemove + reason(err));
        }
    }
    hasTag_ = false;
    tag_ = Id3v1Tag();
    yearRead_ = 0;
    return {};
}

} // namespace tf::tags
