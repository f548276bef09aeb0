#pragma once

#include <QString>

#include <tfilestream.h>

#include <memory>

namespace tf::tags {

// A regular file opened for TagLib to read, by the program's way to the file system (so that a
// name that is not UTF-8 opens too). A pipe or a device is refused: opening one would wait for a
// writer, reading one would never end.
class TagFileStream
{
public:
    // The stream of the file at path, or null where it is no regular file or cannot be opened.
    static std::unique_ptr<TagLib::FileStream> open(const QString& path);
};

} // namespace tf::tags
