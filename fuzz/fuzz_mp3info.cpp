// The MPEG header and ID3v1 reading of the tag component, and a tag write over what it read.
#include "FuzzCheck.h"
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
        // A regular file in a writable folder takes a tag and gives it up again.
        FUZZ_CHECK(info.write().ok());
        info.reset();
        // The tag is read again whether or not a frame still is; without one it stays.
        const bool audio = info.open(path).ok();
        const auto removed = info.remove();
        FUZZ_CHECK(audio ? removed.ok() : removed.code() == tf::tags::TagFailure::NotMpegAudio);
    }
    return 0;
}
