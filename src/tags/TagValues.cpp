/*
 * Merges tag values field by field and reads the number that starts a year or track text.
 */
#include "tags/TagValues.h"

namespace tf::tags {

void TagValues::fillFrom(const TagValues& other)
{
    for (auto text :
         {&TagValues::title, &TagValues::artist, &TagValues::album, &TagValues::comment, &TagValues::genre}) {
        if ((this->*text).isEmpty())
            this->*text = other.*text;
    }
    for (auto number : {&TagValues::year, &TagValues::track}) {
        if (this->*number <= 0)
            this->*number = other.*number;
    }
}

int TagValues::numberAtStart(const QString& text)
{
    int digits = 0;
    // Takes at most nine ASCII digits, so toInt cannot overflow: "2024-05-01" stops at '-' and
    // gives 2024; a text starting with no digit gives 0.
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() &&
           text.at(digits).unicode() < 0x80)
        ++digits;
    return text.left(digits).toInt();
}

} // namespace tf::tags
