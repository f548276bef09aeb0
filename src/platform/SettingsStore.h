#pragma once

#include <QString>

namespace tf::platform {

// The per-user settings store: text values addressed by application, section and key.
// A missing key reads as "". Writes are durable once write() returns.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& app, const QString& section, const QString& key) const = 0;
    virtual void write(const QString& app, const QString& section, const QString& key,
                       const QString& value) = 0;
};

} // namespace tf::platform
