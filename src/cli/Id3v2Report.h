#pragma once

#include <QJsonObject>
#include <QStringList>

namespace tf::tags {
class TaggedFile;
}

namespace tf::cli {

// What 'info' shows of a file's ID3v2 tag, beside its ID3v1 tag: its fields as lines of text,
// and as the "id3v2" member of the "tags" object of --json (null for a file without one).
class Id3v2Report
{
public:
    static QStringList lines(const tags::TaggedFile& file);
    // Puts "id3v2" into the object's "tags" object (made when there is none).
    static void addTo(QJsonObject& object, const tags::TaggedFile& file);
};

} // namespace tf::cli
