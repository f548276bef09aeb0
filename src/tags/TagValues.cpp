#include "tags/TagValues.h"

#include "tags/GenreTable.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagFieldRules.h"

#include <id3v1genres.h>

namespace tf::tags {

QString TagValues::genreNameOf(int number)
{
    const TagLib::String genre = TagLib::ID3v1::genre(number);
    if (!genre.isEmpty())
        return QString::fromUtf8(genre.toCString(true));
    if (GenreTable::hasEntry(number))
        return GenreTable::genreName(static_cast<qint16>(number));
    return QString();
}

int TagValues::genreNumberOf(const QString& name)
{
    if (name.isEmpty())
        return Id3v1Tag::kNoGenre;
    const int index = TagLib::ID3v1::genreIndex(TagLib::String(name.toStdString(), TagLib::String::UTF8));
    if (index >= 0 && index < Id3v1Tag::kNoGenre)
        return index;
    if (const std::optional<qint16> own = TagFieldRules::genreOf(name))
        return *own;
    return Id3v1Tag::kNoGenre;
}

int TagValues::numberAtStart(const QString& text)
{
    int digits = 0;
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() &&
           text.at(digits).unicode() < 0x80)
        ++digits;
    return text.left(digits).toInt();
}

} // namespace tf::tags
