#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tf::tags {

// The program's fixed table between ID3v1 genre numbers and the names the user picks from.
// 101 entries, numbers 0 to 100; names are matched exactly (case, blanks, punctuation).
// Several names are spelled the program's own way, so a tag library's stock list cannot
// stand in for this one.
class GenreTable
{
public:
    static constexpr int kCount = 101;
    static constexpr qint16 kFallbackNumber = 20; // "Alternative"
    static constexpr int kNoGenre = 255;

    // The name of entry 'number'; "Alternative" for every number without an entry.
    static QString genreName(qint16 number);

    // The number of the entry whose name equals 'name' (case-sensitive, whole text);
    // 20 when none does ("" included).
    static qint16 genreNumber(const QString& name);

    // The genre a tag's number names, as a tool that reports a tag shows it: the entry's name,
    // the number itself (as text) for one without an entry, nothing for 255, which stands for
    // no genre chosen.
    static std::optional<QString> chosenGenre(int number);

    // True when 'number' has an entry of its own (0 to 100).
    static bool hasEntry(int number) { return number >= 0 && number < kCount; }

    // The table's number for a genre given by its name (letter case not counting) or by its
    // number; nothing for a genre the table does not hold. The command line's lookup.
    static std::optional<qint16> lookup(const QString& nameOrNumber);

    // Genres in other tags (ID3v2, RIFF INFO), which readers take by the published ID3v1 list:
    // the name of a number by that list, else by the table ("" for none), and the number of a
    // name by that list, else by the table (255 for none).
    static QString tagName(int number);
    static int tagNumber(const QString& name);

    // The 101 names in number order, entry 0 first. A sorted list shows them alphabetically.
    static QStringList fillGenreList();
};

} // namespace tf::tags
