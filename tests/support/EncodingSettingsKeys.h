#pragma once

#include "MemorySettingsStore.h"

#include <QString>

namespace tf::test {

// Where the encoding settings are kept in the per-user settings store: the section, and the
// keys of the bitrate row (1..10) and of the sample rate row (1 = 22 kHz, 2 = 44 kHz).
inline const QString kEncodingSection = QStringLiteral("Options");
inline const QString kBitrateKey = QStringLiteral("Codieren");
inline const QString kSampleRateKey = QStringLiteral("Codieren2");

// The application name the settings' own tests store under.
inline const QString kSettingsOwner = QStringLiteral("Tunefold");

// The value stored under key in the encoding settings' section of app.
inline QString storedEncoding(const platform::MemorySettingsStore& store, const QString& app,
                              const QString& key)
{
    return store.read(app, kEncodingSection, key);
}

// Stores the bitrate row and the sample rate row of app; an empty one is left unwritten.
inline void storeEncoding(platform::MemorySettingsStore& store, const QString& app, const QString& bitrate,
                          const QString& rate)
{
    if (!bitrate.isEmpty())
        store.write(app, kEncodingSection, kBitrateKey, bitrate);
    if (!rate.isEmpty())
        store.write(app, kEncodingSection, kSampleRateKey, rate);
}

} // namespace tf::test
