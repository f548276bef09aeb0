#pragma once

#include <id3v2frame.h>
#include <id3v2framefactory.h>

namespace tf::tags {

// TagLib's ID3v2 frame factory with a bound, for the tags that TagLib itself reads (a FLAC
// file's, a tag it converts to another version): a compressed frame larger than
// Id3v2Tag::kLargestCompressedFrame is dropped before TagLib would inflate it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class BoundedFrameFactory : public TagLib::ID3v2::FrameFactory
{
public:
    static BoundedFrameFactory* instance();

protected:
    // TagLib's name for a frame header, which it keeps for its frame classes.
    struct FrameHeaders : TagLib::ID3v2::Frame
    {
        using Header = TagLib::ID3v2::Frame::Header;
    };

    bool updateFrame(FrameHeaders::Header* header) const override;
};
#pragma GCC diagnostic pop

} // namespace tf::tags
