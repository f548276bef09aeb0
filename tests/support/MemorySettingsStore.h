/*
 * Keeps settings in a hash under app, section and key joined with slashes, so read() gives back
 * what write() stored under the same three names and contains() tells whether it did.
 */
#pragma once

#include "platform/SettingsStore.h"

#include <QHash>

namespace tf::platform {

// Test double: values kept in memory.
class MemorySettingsStore : public SettingsStore
{
public:
    QString read(const QString& app, const QString& section, const QString& key) const override
    {
        // A key never written reads as a default-constructed QString.
        return values_.value(app + QLatin1Char('/') + section + QLatin1Char('/') + key);
    }
    void write(const QString& app, const QString& section, const QString& key, const QString& value) override
    {
        values_.insert(app + QLatin1Char('/') + section + QLatin1Char('/') + key, value);
    }
    bool contains(const QString& app, const QString& section, const QString& key) const
    {
        return values_.contains(app + QLatin1Char('/') + section + QLatin1Char('/') + key);
    }

private:
    QHash<QString, QString> values_;
};

} // namespace tf::platform
