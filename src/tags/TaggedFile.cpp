#include "tags/TaggedFile.h"

#include "codec/CodecTexts.h"
#include "codec/MpegAudioHeader.h"
#include "codec/TagBounds.h"
#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "tags/TagTexts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::tags {

namespace {

constexpr qint64 kChunk = 1 << 20;

using Result = core::Result<TagFailure>;

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

Result failure(TagFailure code, const QString& why)
{
    return Result::failure(code, why);
}

// The whole of n bytes at 'at', or false (errno set; EIO for a file that ends before).
bool readAt(int fd, char* data, qint64 n, qint64 at)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t r =
            ::pread(fd, data + done, static_cast<size_t>(n - done), static_cast<off_t>(at + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            if (r == 0)
                errno = EIO;
            return false;
        }
        done += r;
    }
    return true;
}

// The whole of bytes at 'at', or false (errno set; ENOSPC for a write that was cut short).
bool writeAt(int fd, const char* data, qint64 n, qint64 at)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t w =
            ::pwrite(fd, data + done, static_cast<size_t>(n - done), static_cast<off_t>(at + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        done += w;
    }
    return true;
}

bool writeAt(int fd, const QByteArray& bytes, qint64 at)
{
    return writeAt(fd, bytes.constData(), bytes.size(), at);
}

// Moves length bytes at from to to within the file, in chunks taken from the end that the move
// would overwrite first.
bool move(int fd, qint64 from, qint64 to, qint64 length)
{
    QByteArray chunk;
    for (qint64 done = 0; done < length;) {
        const qint64 n = qMin(kChunk, length - done);
        const qint64 offset = to > from ? length - done - n : done;
        chunk.resize(n);
        if (!readAt(fd, chunk.data(), n, from + offset) || !writeAt(fd, chunk.constData(), n, to + offset))
            return false;
        done += n;
    }
    return true;
}

// What a save writes over what the file holds: the tag at its start and the one at its end.
struct Layout
{
    QByteArray oldHead; // the ID3v2 tag as read ("" for none)
    QByteArray newHead;
    std::optional<QByteArray> oldTrailer; // the ID3v1 tag at the end, as it is now
    std::optional<QByteArray> newTrailer;
    qint64 size = 0; // the file's size now

    qint64 audioStart() const { return oldHead.size(); }
    qint64 audioLength() const { return size - (oldTrailer ? Id3v1Tag::kSize : 0) - oldHead.size(); }
    qint64 newSize() const { return newHead.size() + audioLength() + (newTrailer ? Id3v1Tag::kSize : 0); }
};

// Writes both tags over the old ones where the start keeps its length. The end is written
// first (appending can run out of room); each step that fails puts back what the earlier ones
// changed.
Result writeInPlace(int fd, const Layout& l)
{
    const qint64 trailerAt = l.size - (l.oldTrailer ? Id3v1Tag::kSize : 0);
    const auto restoreEnd = [&] {
        if (l.oldTrailer)
            (void)writeAt(fd, *l.oldTrailer, trailerAt);
        (void)::ftruncate(fd, static_cast<off_t>(l.size));
    };
    if (l.newTrailer && !writeAt(fd, *l.newTrailer, trailerAt)) {
        const int err = errno;
        restoreEnd();
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(err));
    }
    if (l.newHead != l.oldHead && !writeAt(fd, l.newHead, 0)) {
        const int err = errno;
        (void)writeAt(fd, l.oldHead, 0);
        restoreEnd();
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(err));
    }
    if (!l.newTrailer && l.oldTrailer && ::ftruncate(fd, static_cast<off_t>(trailerAt)) != 0) {
        const int err = errno;
        (void)writeAt(fd, l.oldHead, 0);
        return failure(TagFailure::WriteFailed, texts::kCannotRemove + reason(err));
    }
    return {};
}

// Writes the new tags with the audio into a new file that takes the file's name in one step.
// Fails with NoFile, touching nothing, where the folder cannot take a new file.
Result writeBeside(int fd, const QString& path, const Layout& l, const core::FileStamp& before)
{
    core::AtomicOutput output(path, core::AtomicOutput::Existing::Updated);
    if (const auto opened = output.open(); !opened)
        return failure(TagFailure::NoFile, opened.reason());
    QFileDevice& out = output.device();
    bool written = out.write(l.newHead) == l.newHead.size();
    QByteArray chunk;
    for (qint64 done = 0; written && done < l.audioLength();) {
        const qint64 n = qMin(kChunk, l.audioLength() - done);
        chunk.resize(n);
        if (!readAt(fd, chunk.data(), n, l.audioStart() + done)) {
            const int err = errno;
            output.abandon();
            return failure(TagFailure::ReadFailed, texts::kCannotRead + reason(err));
        }
        written = out.write(chunk) == n;
        done += n;
    }
    if (written && l.newTrailer)
        written = out.write(*l.newTrailer) == l.newTrailer->size();
    if (!written) {
        const QString why = out.errorString();
        output.abandon();
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + why);
    }
    if (const core::Result<> synced = output.sync(); !synced)
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + synced.reason());
    if (core::FileStamp::ofDescriptor(fd) != before) {
        output.abandon();
        return failure(TagFailure::FileChanged, texts::kFileChanged);
    }
    if (const core::Result<> named = output.commit(); !named)
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + named.reason());
    return {};
}

// Writes the new tags in the file itself, moving the audio: for every name of the file at
// once. The room the file grows by is reserved first, so that running out of it changes
// nothing.
Result moveInPlace(int fd, const Layout& l)
{
    if (l.newSize() > l.size) {
        if (const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(l.newSize())); err != 0) {
            (void)::ftruncate(fd, static_cast<off_t>(l.size));
            return failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(err));
        }
    }
    const qint64 newStart = l.newHead.size();
    const bool written = move(fd, l.audioStart(), newStart, l.audioLength()) && writeAt(fd, l.newHead, 0) &&
                         (!l.newTrailer || writeAt(fd, *l.newTrailer, newStart + l.audioLength())) &&
                         ::ftruncate(fd, static_cast<off_t>(l.newSize())) == 0;
    if (!written)
        return failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(errno));
    return {};
}

} // namespace

TaggedFile TaggedFile::read(const QString& path, Audio audio)
{
    TaggedFile tagged;
    tagged.path_ = path;
    tagged.audio_ = audio;
    if (!core::files::factsOf(path).isFile) {
        tagged.readFailure_ = codec::texts::kNotAFile.arg(path);
        return tagged;
    }
    QFile file;
    if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadOnly); !opened) {
        tagged.readFailure_ = codec::texts::kCannotRead.arg(path, opened.reason());
        return tagged;
    }
    tagged.stamp_ = core::FileStamp::ofDescriptor(file.handle());
    const qint64 size = file.size();
    if (file.seek(size - qMin<qint64>(size, codec::TagBounds::kTailToRead))) {
        if (const auto trailer = codec::TagBounds::id3v1In(file.read(codec::TagBounds::kTailToRead)))
            tagged.id3v1_ = Id3v1Tag::parse(*trailer);
    }
    file.close();

    auto id3v2 = Id3v2Tag::readFile(path);
    if (id3v2.ok()) {
        tagged.id3v2_ = std::move(id3v2).value();
        if (tagged.id3v2_)
            tagged.id3v2Problem_ = tagged.id3v2_->writeProblem();
    } else if (id3v2.code() == Id3v2Failure::Damaged) {
        tagged.id3v2Problem_ = id3v2.reason();
    }

    if (audio == Audio::Skip)
        return tagged;
    tagged.stream_ = codec::MpegStream::read(path);
    tagged.readFailure_ = tagged.stream_ ? QString() : codec::texts::kNoMpegFrames.arg(path);
    return tagged;
}

TagValues TaggedFile::values() const
{
    TagValues values = id3v2_ ? id3v2_->values() : TagValues();
    if (!id3v1_)
        return values;
    // A field the ID3v2 tag leaves empty is the ID3v1 tag's.
    values.fillFrom(id3v1_->values());
    return values;
}

core::Result<TagFailure> TaggedFile::save(const Edit& edit)
{
    if (!core::files::canName(path_) || stamp_.size < 0)
        return failure(TagFailure::NoFile, texts::kNoFileOpen);
    if (audio_ == Audio::Read && !stream_)
        return failure(TagFailure::NotMpegAudio, texts::kNotMpegAudio);
    const bool changesId3v2 = !edit.id3v2.isEmpty() && (id3v2_ || edit.makeId3v2);
    if (!edit.id3v2.isEmpty() && !id3v2Problem_.isEmpty())
        return failure(TagFailure::TagDamaged, id3v2Problem_);

    QFile file;
    if (const core::Result<> opened = core::files::open(file, path_, QIODevice::ReadWrite); !opened)
        return failure(TagFailure::CannotOpen, texts::kCannotOpenForWriting + opened.reason());
    const int fd = file.handle();
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return failure(TagFailure::NotRegular, texts::kNotARegularFile);
    const core::FileStamp now = core::FileStamp::ofDescriptor(fd);
    if (now.device != stamp_.device || now.inode != stamp_.inode)
        return failure(TagFailure::FileChanged, texts::kFileReplaced);
    if (now != stamp_)
        return failure(TagFailure::FileChanged, texts::kFileChanged);
    // Looked at again: where modification times are coarse, a rewrite of the same size can keep
    // the stamp.
    if (!codec::findFirstMpegFrame(path_))
        return failure(TagFailure::NotMpegAudio, texts::kNotMpegAudio);

    Layout layout;
    layout.size = st.st_size;
    layout.oldHead = id3v2_ ? id3v2_->bytesRead() : QByteArray();
    QByteArray head(layout.oldHead.size(), '\0');
    const qint64 tailSize = qMin<qint64>(layout.size, codec::TagBounds::kTailToRead);
    QByteArray tail(tailSize, '\0');
    if (!readAt(fd, head.data(), head.size(), 0) ||
        !readAt(fd, tail.data(), tailSize, layout.size - tailSize))
        return failure(TagFailure::ReadFailed, texts::kCannotRead + reason(errno));
    if (head != layout.oldHead)
        return failure(TagFailure::FileChanged, texts::kFileChanged);
    layout.oldTrailer = codec::TagBounds::id3v1In(tail);
    if (layout.audioLength() < 0)
        return failure(TagFailure::FileChanged, texts::kFileChanged);

    layout.newHead = layout.oldHead;
    if (changesId3v2) {
        Id3v2Tag changed = id3v2_ ? *id3v2_ : Id3v2Tag::empty();
        changed.apply(edit.id3v2);
        layout.newHead = changed.render();
    }
    if (edit.keepId3v1)
        layout.newTrailer = layout.oldTrailer;
    else if (edit.id3v1)
        layout.newTrailer = edit.id3v1->render();

    Result written;
    if (layout.newHead.size() == layout.oldHead.size()) {
        written = writeInPlace(fd, layout);
    } else {
        // A new file takes the name of one name only; a file with others changes in place.
        written =
            st.st_nlink == 1 ? writeBeside(fd, path_, layout, now) : failure(TagFailure::NoFile, QString());
        if (!written && written.code() == TagFailure::NoFile)
            written = moveInPlace(fd, layout);
    }
    if (written && ::fdatasync(fd) != 0 && errno != EINVAL)
        written = failure(TagFailure::WriteFailed, texts::kCannotWrite + reason(errno));
    if (!written) {
        // A failed write put back what it changed, at a new modification time: the file is still
        // the one read where its size, its start and its end say so.
        QByteArray headNow(layout.oldHead.size(), '\0');
        QByteArray tailNow(tailSize, '\0');
        struct stat after
        {
        };
        if (::fstat(fd, &after) == 0 && after.st_size == layout.size &&
            readAt(fd, headNow.data(), headNow.size(), 0) &&
            readAt(fd, tailNow.data(), tailSize, layout.size - tailSize) && headNow == layout.oldHead &&
            tailNow == tail)
            stamp_ = core::FileStamp::ofDescriptor(fd);
        return written;
    }
    file.close();
    *this = read(path_, audio_);
    return {};
}

} // namespace tf::tags
