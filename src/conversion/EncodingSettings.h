#pragma once

#include "codec/EncoderSettings.h"
#include "core/Result.h"

#include <QString>

namespace tf::platform {
class SettingsStore;
}

namespace tf::conversion {

// The stored encoding settings: key "Codieren" (bitrate row 1..10) and key "Codieren2"
// (sample rate row 1 = 22 kHz, 2 = 44 kHz) in section "Options" of the per-user settings
// store, under the application name given (normally applicationName()).
//
// Reading a missing key writes its default at once ("9", "2") and reports it as missing, so
// the caller keeps whatever it had. A stored text counts as a number ("09" is row 9); a
// number that matches no row selects nothing and is left in the store as it is.
class EncodingSettings
{
public:
    static constexpr int kBitrateRows = 10;
    static constexpr int kDefaultBitrateRow = 9;
    static constexpr int kDefaultSampleRateRow = 2;
    static constexpr int kHalfRateRow = 1; // "22 kHz"
    static constexpr int kFullRateRow = 2; // "44 kHz"

    // What a read found.
    struct Stored
    {
        enum class Kind
        {
            Missing,   // the key was empty; the default has just been written
            Row,       // a row of the table: row is valid
            NoRow,     // a number that matches no row
            NotNumber, // a text that is not a number
        };
        Kind kind = Kind::Missing;
        int row = 0;
    };

    // What a read does with a missing key.
    enum class OnMissing
    {
        WriteDefault, // as the run does when it reads the settings for a file
        Leave,        // a look only: nothing is written
    };

    EncodingSettings(platform::SettingsStore& store, const QString& appName);

    // The executable's file name without its extension, taken at run time.
    static QString applicationName();

    Stored readBitrate(OnMissing missing = OnMissing::WriteDefault);
    Stored readSampleRate(OnMissing missing = OnMissing::WriteDefault);
    void writeBitrate(int row);    // 1..10
    void writeSampleRate(int row); // 1..2

    // Reads both settings into settings, as a run does for a file: a row sets its value, a
    // missing key or a number of no row leaves it; a text that is no number fails.
    core::Result<> readInto(codec::EncoderSettings& settings, OnMissing missing);

    static qint32 bitrateOfRow(int row);       // 32000 .. 160000; 0 for a row outside 1..10
    static QString bitrateCaption(int row);    // "32 kbit/s" .. "160 kbit/s"
    static QString sampleRateCaption(int row); // "22 kHz", "44 kHz"
    static int outputRateOfRow(int row);       // kHalfSampleRateHz or kFullSampleRateHz

    const QString& appName() const { return app_; }

private:
    Stored read(const QString& key, const QString& defaultValue, int rows, OnMissing missing);

    platform::SettingsStore& store_;
    QString app_;
};

} // namespace tf::conversion
