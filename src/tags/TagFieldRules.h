#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::tags {

// What the fields of an ID3v1 tag can hold, as the tag editor takes them: texts of
// Windows-1252 characters up to their field's length, a year of one to four digits.
class TagFieldRules
{
public:
    // Why text cannot go into a tag's text field, whatever its length: the first character
    // that no Windows-1252 byte holds; "" when there is none.
    static QString characterProblem(const QString& text);
    // Why text does not fit a field of length bytes, or "" when it does.
    static QString textProblem(const QString& text, int length);
    // How many characters of the comment the tag keeps: 28 beside an ID3v1.1 track number
    // (track above 0), which takes the field's last two bytes, else 30.
    static int commentLength(int track);
    // The year of a text of one to four digits 0-9 (0: no year); nothing for any other text.
    static std::optional<qint16> yearOfText(const QString& text);
};

} // namespace tf::tags
