#pragma once

#include <sndfile.h>

class QIODevice;

namespace tf::codec {

// libsndfile's virtual I/O over a random-access QIODevice, so that sound files can be
// written through AtomicOutput (an unnamed file, named only when complete).
class SndfileQtIo
{
public:
    // Callbacks whose user data is the QIODevice*.
    static SF_VIRTUAL_IO* callbacks();
    static SNDFILE* open(QIODevice* device, int mode, SF_INFO* info);
};

} // namespace tf::codec
