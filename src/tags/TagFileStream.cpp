#include "tags/TagFileStream.h"

#include "core/FileAccess.h"

#include <QFile>

#include <unistd.h>

namespace tf::tags {

std::unique_ptr<TagLib::FileStream> TagFileStream::open(const QString& path)
{
    if (!core::files::factsOf(path).isFile)
        return nullptr;
    QFile file;
    if (!core::files::open(file, path, QIODevice::ReadOnly))
        return nullptr;
    // The stream owns a descriptor of its own and closes it.
    const int fd = ::dup(file.handle());
    if (fd < 0)
        return nullptr;
    auto stream = std::make_unique<TagLib::FileStream>(fd, true);
    if (!stream->isOpen()) {
        ::close(fd);
        return nullptr;
    }
    return stream;
}

} // namespace tf::tags
