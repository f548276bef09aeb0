#include "tags/TagValues.h"

namespace tf::tags {

int TagValues::numberAtStart(const QString& text)
{
    int digits = 0;
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() &&
           text.at(digits).unicode() < 0x80)
        ++digits;
    return text.left(digits).toInt();
}

} // namespace tf::tags
