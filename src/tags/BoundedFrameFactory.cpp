/*
 * Supplies one shared ID3v2 frame factory whose header check refuses oversized compressed frames
 * and leaves everything else to TagLib's own check.
 */
#include "tags/BoundedFrameFactory.h"

#include "tags/Id3v2Tag.h"

namespace tf::tags {

BoundedFrameFactory* BoundedFrameFactory::instance()
{
    // A function-local static is built on the first call and lives until the program exits.
    static BoundedFrameFactory factory;
    return &factory;
}

bool BoundedFrameFactory::updateFrame(FrameHeaders::Header* header) const
{
    // Only compressed frames are bounded; uncompressed ones of any size go on to TagLib.
    if (header->compression() &&
        header->frameSize() > static_cast<unsigned int>(Id3v2Tag::kLargestCompressedFrame))
        return false;
    return TagLib::ID3v2::FrameFactory::updateFrame(header);
}

} // namespace tf::tags
