#pragma once

#include "platform/Shell.h"

#include <QStringList>

namespace tf::platform {

// Test double: records what was handed over and opens nothing.
class RecordingShell : public Shell
{
public:
    bool openLocalFile(const QString& path) override
    {
        files.append(path);
        return true;
    }
    bool openAddress(const QString& address) override
    {
        addresses.append(address);
        return true;
    }
    QStringList files;
    QStringList addresses;
};

} // namespace tf::platform
