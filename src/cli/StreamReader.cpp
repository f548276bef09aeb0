/*
 * Copies a stream into an unnamed temporary file in 64 KiB chunks, each read first waiting through
 * StopSignals, so that a stop ends the copy as a failure carrying the system's text for EINTR.
 */
#include "cli/StreamReader.h"

#include "cli/StopSignals.h"
#include "core/FileNameBytes.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tf::cli {

namespace {

constexpr qsizetype kChunk = 1 << 16;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads a chunk of fd into buffer; the count, 0 at the end, -1 with errno on a failure.
ssize_t readChunk(int fd, char* buffer, StopSignals& stop)
{
    for (;;) {
        if (!stop.waitForInput(fd)) {
            errno = EINTR;
            return -1;
        }
        const ssize_t n = ::read(fd, buffer, size_t(kChunk));
        // EINTR, and EAGAIN from a non-blocking descriptor, go back to waiting; any other errno,
        // or a count, is returned.
        if (n >= 0 || (errno != EINTR && errno != EAGAIN))
            return n;
    }
}

// A write can be partial, so the rest is written until size reaches 0; a write of 0 bytes counts
// as a failure.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

core::Result<core::Failure, int> StreamReader::spool(int fd, StopSignals& stop)
{
    using Spooled = core::Result<core::Failure, int>;
    int file =
        ::open(core::fileNames::toBytes(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Where the temporary folder's file system refuses O_TMPFILE, an anonymous memory file holds
    // the bytes instead.
    if (file < 0)
        file = ::memfd_create("tunefold-cli-input", MFD_CLOEXEC);
    if (file < 0)
        return Spooled::failure(core::Failure::Failed, systemError(errno));
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = readChunk(fd, buffer.data(), stop);
        // The descriptor comes back with its offset at the end of the copied bytes.
        if (n == 0)
            return Spooled::success(file);
        if (n < 0 || !writeAll(file, buffer.constData(), n)) {
            // errno is saved first because close may change it.
            const int error = errno;
            ::close(file);
            return Spooled::failure(core::Failure::Failed, systemError(error));
        }
    }
}

} // namespace tf::cli
