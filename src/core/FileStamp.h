#pragma once

#include <QString>

#include <sys/types.h>

#include <ctime>

namespace tf::core {

// What tells one state of a file from another without reading it: device, inode, size and
// modification time. Two stamps of a path are equal while it names the same, unchanged file.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1; // -1: no file
    timespec modified{};

    // The file at path now; an empty stamp where there is none.
    static FileStamp of(const QString& path);
    // The file open on descriptor fd now; an empty stamp on a failure.
    static FileStamp ofDescriptor(int fd);
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

} // namespace tf::core
