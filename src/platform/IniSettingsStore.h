#pragma once

#include "platform/SettingsStore.h"

namespace tf::platform {

// QSettings in INI format, user scope: the application's values live in
// $XDG_CONFIG_HOME/<app>.ini (normally ~/.config/<app>.ini), one [section] per section.
class IniSettingsStore : public SettingsStore
{
public:
    QString read(const QString& app, const QString& section, const QString& key) const override;
    void write(const QString& app, const QString& section, const QString& key, const QString& value) override;
};

} // namespace tf::platform
