#pragma once

#include <QByteArray>

#include <rifffile.h>

#include <optional>

namespace tf::tags {

// TagLib's reader of a RIFF (WAV, little-endian) or IFF (AIFF, big-endian) file's chunk list,
// which reads no chunk's content until asked. The tag chunks it finds are read by the program's
// bounded readers, not by TagLib's, which would inflate every compressed ID3v2 frame.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RiffChunks : public TagLib::RIFF::File
{
public:
    // The largest chunk whose content is read.
    static constexpr unsigned int kLargestChunk = 64u << 20;

    // A RIFF file's little-endian chunks, or with bigEndian an IFF file's.
    RiffChunks(TagLib::IOStream* stream, bool bigEndian);

    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }

    // The content of the first chunk named one of names (ids of four letters), when there is
    // one no larger than kLargestChunk; for "LIST", the first whose content starts with form.
    std::optional<QByteArray> find(std::initializer_list<const char*> names, const char* form = nullptr);
};
#pragma GCC diagnostic pop

} // namespace tf::tags
