#pragma once

#include <QString>

namespace tf::platform {

// The desktop's document opening: hands a file or a web address to the program registered for
// it and returns at once. Returns false when the desktop refused at once; most failures (no
// viewer, no browser) are not reported back at all.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool openLocalFile(const QString& path) = 0;
    virtual bool openAddress(const QString& address) = 0;
};

} // namespace tf::platform
