/*
 * Adapts a QIODevice to libsndfile's virtual I/O callbacks, passing the device as the user pointer
 * of each; one static callback table serves every open.
 */
#include "codec/SndfileQtIo.h"

#include <QIODevice>

namespace tf::codec {

namespace {

QIODevice* dev(void* user)
{
    return static_cast<QIODevice*>(user);
}

sf_count_t length(void* user)
{
    return dev(user)->size();
}

sf_count_t seek(sf_count_t offset, int whence, void* user)
{
    QIODevice* d = dev(user);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = d->pos();
    else if (whence == SEEK_END)
        base = d->size();
    // The offset is taken from the whence base; a failed seek gives -1 and a good one the new
    // position.
    if (!d->seek(base + offset))
        return -1;
    return d->pos();
}

sf_count_t read(void* ptr, sf_count_t count, void* user)
{
    const qint64 n = dev(user)->read(static_cast<char*>(ptr), count);
    // A device error (-1) is passed on to libsndfile as zero bytes transferred.
    return n < 0 ? 0 : n;
}

sf_count_t write(const void* ptr, sf_count_t count, void* user)
{
    const qint64 n = dev(user)->write(static_cast<const char*>(ptr), count);
    return n < 0 ? 0 : n;
}

sf_count_t tell(void* user)
{
    return dev(user)->pos();
}

} // namespace

SF_VIRTUAL_IO* SndfileQtIo::callbacks()
{
    static SF_VIRTUAL_IO io{length, seek, read, write, tell};
    return &io;
}

SNDFILE* SndfileQtIo::open(QIODevice* device, int mode, SF_INFO* info)
{
    return sf_open_virtual(callbacks(), mode, info, device);
}

} // namespace tf::codec
