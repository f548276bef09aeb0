/*
 * Checks what the tag editor may put in ID3v1 fields. A text is refused for its first character
 * outside Windows-1252 before its length is weighed. A year must be one to four ASCII digits.
 * Accepted input gives "" or a value.
 */
#include "tags/TagFieldRules.h"

#include "core/Windows1252.h"
#include "tags/GenreTable.h"
#include "tags/Id3v1Tag.h"

#include <algorithm>

namespace tf::tags {

namespace {

bool digitsOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

QString TagFieldRules::characterProblem(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate half is refused whatever byteFor says of it; toUcs4 from i joins the pair,
        // so a character beyond U+FFFF is named whole, e.g. U+1F600 rather than its first half.
        if (core::Windows1252::byteFor(text.at(i).unicode()) < 0 || text.at(i).isSurrogate()) {
            const char32_t code = QStringView(text).mid(i).toUcs4().value(0);
            const QString character = QString::fromUcs4(&code, 1);
            const QString number =
                QString::number(qulonglong(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            return QStringLiteral("the character \u201C%1\u201D (U+%2) has no Windows-1252 byte")
                .arg(character, number);
        }
    }
    return QString();
}

QString TagFieldRules::textProblem(const QString& text, int length)
{
    if (const QString problem = characterProblem(text); !problem.isEmpty())
        return problem;
    // size() counts UTF-16 units, which here equal characters because characterProblem has already
    // refused every surrogate.
    if (text.size() > length)
        return QStringLiteral("%1 characters, the field holds %2").arg(text.size()).arg(length);
    return QString();
}

int TagFieldRules::commentLength(int track)
{
    return track > 0 ? Id3v1Tag::kShortCommentLength : Id3v1Tag::kTextLength;
}

std::optional<qint16> TagFieldRules::yearOfText(const QString& text)
{
    if (text.isEmpty() || text.size() > 4 || !digitsOnly(text))
        return std::nullopt;
    return static_cast<qint16>(text.toInt());
}

} // namespace tf::tags
