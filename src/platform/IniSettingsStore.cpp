/*
 * Each call opens a fresh QSettings on the application's user-scope INI file and addresses the
 * value as "section/key", which QSettings files under [section]. Nothing is cached between calls.
 */
#include "platform/IniSettingsStore.h"

#include <QSettings>

namespace tf::platform {

namespace {
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString IniSettingsStore::read(const QString& app, const QString& section, const QString& key) const
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
    // A missing key gives an invalid QVariant, which reads as an empty string.
    return s.value(keyPath(section, key)).toString();
}

void IniSettingsStore::write(const QString& app, const QString& section, const QString& key,
                             const QString& value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
    s.setValue(keyPath(section, key), value);
    s.sync();
}

} // namespace tf::platform
