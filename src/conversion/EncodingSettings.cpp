/*
 * Keeps the encoder's bitrate and sample rate as row numbers in the "Options" section of the
 * settings store, under the application's name, and maps rows to values and captions. Each stored
 * text reads as missing, not a number, a row in range, or out of range. Only a non-number fails
 * readInto, and only an in-range row changes the settings passed in. Writes ignore rows outside
 * their range.
 */
#include "conversion/EncodingSettings.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace tf::conversion {

namespace {

const QString kSection = QStringLiteral("Options");
const QString kBitrateKey = QStringLiteral("Codieren");
const QString kSampleRateKey = QStringLiteral("Codieren2");

// Row 1 is 32000 and row 10 is 160000; bitrateOfRow indexes with row - 1.
constexpr std::array<qint32, EncodingSettings::kBitrateRows> kBitrates{32000, 40000, 48000,  56000,  64000,
                                                                       80000, 96000, 112000, 128000, 160000};

} // namespace

EncodingSettings::EncodingSettings(platform::SettingsStore& store, const QString& appName)
    : store_(store), app_(appName)
{
}

QString EncodingSettings::applicationName()
{
    // Only the last suffix is dropped: "tool.exe" gives "tool" and "a.b.exe" gives "a.b".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

EncodingSettings::Stored EncodingSettings::read(const QString& key, const QString& defaultValue, int rows,
                                                OnMissing missing)
{
    const QString text = store_.read(app_, kSection, key);
    // An empty text counts as missing, whether absent or stored empty. Even when the default is
    // written, this read still returns Missing, so the caller's value stays as it is.
    if (text.isEmpty()) {
        if (missing == OnMissing::WriteDefault)
            store_.write(app_, kSection, key, defaultValue);
        return {Stored::Kind::Missing, 0};
    }
    // Compared as a number: "09" and " 9" are row 9.
    bool ok = false;
    // " 9" is Row 9 and "9.5" is NoRow, while "abc", or a text parsing to infinity, is NotNumber.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return {Stored::Kind::NotNumber, 0};
    if (value >= 1 && value <= rows && value == std::floor(value))
        return {Stored::Kind::Row, static_cast<int>(value)};
    return {Stored::Kind::NoRow, 0};
}

EncodingSettings::Stored EncodingSettings::readBitrate(OnMissing missing)
{
    return read(kBitrateKey, QString::number(kDefaultBitrateRow), kBitrateRows, missing);
}

EncodingSettings::Stored EncodingSettings::readSampleRate(OnMissing missing)
{
    // The sample rate has two rows.
    return read(kSampleRateKey, QString::number(kDefaultSampleRateRow), 2, missing);
}

core::Result<> EncodingSettings::readInto(codec::EncoderSettings& settings, OnMissing missing)
{
    const Stored bitrate = readBitrate(missing);
    // The bitrate is checked first, so a bad bitrate ends the read before the sample rate is read
    // or its default written.
    if (bitrate.kind == Stored::Kind::NotNumber)
        return core::Result<>::failure(QStringLiteral("the stored bitrate is not a number"));
    // Missing and NoRow leave settings.bitrate as it was.
    if (bitrate.kind == Stored::Kind::Row)
        settings.bitrate = bitrateOfRow(bitrate.row);
    const Stored rate = readSampleRate(missing);
    if (rate.kind == Stored::Kind::NotNumber)
        return core::Result<>::failure(QStringLiteral("the stored sample rate is not a number"));
    if (rate.kind == Stored::Kind::Row)
        settings.sampleRateHz = outputRateOfRow(rate.row);
    return {};
}

void EncodingSettings::writeBitrate(int row)
{
    if (row >= 1 && row <= kBitrateRows)
        store_.write(app_, kSection, kBitrateKey, QString::number(row));
}

void EncodingSettings::writeSampleRate(int row)
{
    // Only the two named rows are written; any other row leaves the store as it is.
    if (row == kHalfRateRow || row == kFullRateRow)
        store_.write(app_, kSection, kSampleRateKey, QString::number(row));
}

qint32 EncodingSettings::bitrateOfRow(int row)
{
    // Rows out of range give 0, which bitrateCaption shows as "0 kbit/s".
    return row >= 1 && row <= kBitrateRows ? kBitrates[static_cast<size_t>(row - 1)] : 0;
}

QString EncodingSettings::bitrateCaption(int row)
{
    // 32000 / 1000 gives "32 kbit/s"; integer division drops any remainder.
    return QString::number(bitrateOfRow(row) / 1000) + QStringLiteral(" kbit/s");
}

QString EncodingSettings::sampleRateCaption(int row)
{
    // Every row but the half-rate row reads "44 kHz", and outputRateOfRow maps the same way.
    return row == kHalfRateRow ? QStringLiteral("22 kHz") : QStringLiteral("44 kHz");
}

int EncodingSettings::outputRateOfRow(int row)
{
    return row == kHalfRateRow ? codec::kHalfSampleRateHz : codec::kFullSampleRateHz;
}

} // namespace tf::conversion
