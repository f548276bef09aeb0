/*
 * Finds a chunk of a RIFF or IFF file by name through TagLib's chunk list and copies out its
 * content alone.
 */
#include "tags/RiffChunks.h"

namespace tf::tags {

RiffChunks::RiffChunks(TagLib::IOStream* stream, bool bigEndian)
    : TagLib::RIFF::File(stream, bigEndian ? BigEndian : LittleEndian)
{
}

std::optional<QByteArray> RiffChunks::find(std::initializer_list<const char*> names, const char* form)
{
    if (!isValid())
        return std::nullopt;
    // Chunks are tried in file order, and the first that matches in name, size and form wins. A
    // matching name that is too large or has the wrong form is skipped, and the search goes on.
    for (unsigned int i = 0; i < chunkCount(); ++i) {
        const TagLib::ByteVector name = chunkName(i);
        bool named = false;
        for (const char* wanted : names)
            named = named || name == wanted;
        if (!named || chunkDataSize(i) > kLargestChunk)
            continue;
        const TagLib::ByteVector data = chunkData(i);
        if (form && !data.startsWith(form))
            continue;
        return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    }
    return std::nullopt;
}

} // namespace tf::tags
