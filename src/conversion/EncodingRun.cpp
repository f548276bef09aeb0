#include "conversion/EncodingRun.h"

#include "codec/Encoder.h"
#include "conversion/EncodingSettings.h"
#include "conversion/OutputCheck.h"
#include "core/MainControls.h"

#include <cmath>

namespace tf::conversion {

const QString EncodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The encoding process has been stopped.");

EncodingRun::EncodingRun(AppState& state, MainControls& controls, ProjectList& list, codec::Encoder& encoder,
                         EncodingSettings& settings, platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), encoder_(encoder), settings_(settings)
{
    connect(&encoder_, &codec::Encoder::progress, this, &EncodingRun::encoderProgress);
    connect(&encoder_, &codec::Encoder::ended, this, &EncodingRun::componentEnded);
}

QString EncodingRun::skippedExtension() const
{
    return QStringLiteral("mp3");
}

QString EncodingRun::outputExtension() const
{
    return QStringLiteral(".mp3");
}

QString EncodingRun::failureMessage() const
{
    return kFailureMessage;
}

QString EncodingRun::percentText(qint32 count, qint32 total)
{
    const double percent = total > 0 ? std::nearbyint(count * 100.0 / total) : 100.0;
    return QString::number(static_cast<qint64>(percent)) + QStringLiteral(" % encoded");
}

Result<> EncodingRun::startFile(const QString& input, AtomicOutput& output)
{
    if (!encoder_.prepare(input, &output))
        return Result<>::failure(QStringLiteral("the encoder cannot read the input as audio"));

    chosenBitrate_ = 0;
    const EncodingSettings::Stored bitrate = settings_.readBitrate();
    if (bitrate.kind == EncodingSettings::Stored::Kind::NotNumber)
        return Result<>::failure(QStringLiteral("the stored bitrate is not a number"));
    if (bitrate.kind == EncodingSettings::Stored::Kind::Row) {
        chosenBitrate_ = EncodingSettings::bitrateOfRow(bitrate.row);
        encoder_.setBitrate(chosenBitrate_);
    }

    chosenRate_ = 0;
    const EncodingSettings::Stored rate = settings_.readSampleRate();
    if (rate.kind == EncodingSettings::Stored::Kind::NotNumber)
        return Result<>::failure(QStringLiteral("the stored sample rate is not a number"));
    if (rate.kind == EncodingSettings::Stored::Kind::Row) {
        chosenRate_ = EncodingSettings::outputRateOfRow(rate.row);
        encoder_.setHalfRate(rate.row == EncodingSettings::kHalfRateRow);
    }

    encoder_.start();
    const qint32 total = encoder_.total();
    showFileProgress(total);
    if (total <= 0)
        controls_.setStatusText(percentText(0, 0));
    return {};
}

void EncodingRun::stopFile()
{
    encoder_.stop();
}

Result<> EncodingRun::verify(const QString& input, const QString& content)
{
    return OutputCheck::checkMp3(content, input, chosenBitrate_, chosenRate_);
}

void EncodingRun::encoderProgress(qint32 count)
{
    controls_.setStatusText(percentText(count, encoder_.total()));
    controls_.setProgressValue(encoder_.total() > 0 ? count : 1);
}

} // namespace tf::conversion
