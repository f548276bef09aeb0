/*
 * Builds stamps from stat or fstat through one shared conversion, and compares them field by field
 * down to nanoseconds.
 */
#include "core/FileStamp.h"

#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include <sys/stat.h>

namespace tf::core {

namespace {

FileStamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

} // namespace

FileStamp FileStamp::of(const QString& path)
{
    struct stat st
    {
    };
    // A name canName refuses, or a failed stat, gives the default stamp with size -1.
    return files::canName(path) && ::stat(fileNames::toBytes(path).constData(), &st) == 0 ? stampOf(st)
                                                                                          : FileStamp();
}

FileStamp FileStamp::ofDescriptor(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 ? stampOf(st) : FileStamp();
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // timespec has no operator==, so seconds and nanoseconds are compared separately.
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

} // namespace tf::core
