// The MPEG header and ID3v1 reading of the tag component, and a tag write over what it read.
#include "FuzzFile.h"
#include "tags/Mp3Info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".mp3");
    const QString& path = file.write(data, size);
    tf::tags::Mp3Info info;
    info.reset();
    if (info.open(path).ok() && size % 2 == 0) {
        info.setArtist(QStringLiteral("Fuzz \u00e4\u4e2d"));
        info.write();
        info.reset();
        info.open(path);
        info.remove();
    }
    return 0;
}
