#include "conversion/EncodingRun.h"

#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "conversion/EncodingSettings.h"
#include "conversion/OutputCheck.h"
#include "playback/EventWait.h"
#include "playback/Mp3Encoder.h"

#include <cmath>

namespace tf::conversion {

const QString EncodingRun::kFailureMessage =
    QStringLiteral("An error occurred. The encoding process has been stopped.");

EncodingRun::EncodingRun(AppState& state, MainControls& controls, ProjectList& list,
                         playback::Mp3Encoder& encoder, EncodingSettings& settings,
                         platform::MessageBoxes& messages, QObject* parent)
    : ConversionRun(state, controls, list, messages, parent), encoder_(encoder), settings_(settings)
{
    connect(&encoder_, &playback::Mp3Encoder::progress, this, &EncodingRun::encoderProgress);
    connect(&encoder_, &playback::Mp3Encoder::ended, this, &EncodingRun::encoderEnded);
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

ConversionRun::FileResult EncodingRun::convert(const QString& input, const QString& temp, QString& reason)
{
    state_.InArbeit = kTrue;
    if (encoder_.prepare(input, temp) != 0) {
        reason = QStringLiteral("the encoder cannot read the input as audio");
        return FileResult::Failed;
    }
    state_.Check1 = false;

    chosenBitrate_ = 0;
    const EncodingSettings::Stored bitrate = settings_.readBitrate();
    if (bitrate.kind == EncodingSettings::Stored::Kind::NotNumber) {
        reason = QStringLiteral("the stored bitrate is not a number");
        return FileResult::Failed;
    }
    if (bitrate.kind == EncodingSettings::Stored::Kind::Row) {
        chosenBitrate_ = EncodingSettings::bitrateOfRow(bitrate.row);
        encoder_.setBitrate(chosenBitrate_);
    }

    chosenRate_ = 0;
    const EncodingSettings::Stored rate = settings_.readSampleRate();
    if (rate.kind == EncodingSettings::Stored::Kind::NotNumber) {
        reason = QStringLiteral("the stored sample rate is not a number");
        return FileResult::Failed;
    }
    if (rate.kind == EncodingSettings::Stored::Kind::Row) {
        chosenRate_ = EncodingSettings::outputRateOfRow(rate.row);
        encoder_.setHalfRate(rate.row == EncodingSettings::kHalfRateRow);
    }

    endedOk_ = false;
    endedError_.clear();
    encoder_.start();
    const qint32 total = encoder_.total();
    showFileProgress(total);
    if (total <= 0)
        controls_.setLabel3Caption(percentText(0, 0));

    if (!playback::waitWhile([this] { return state_.InArbeit == kTrue; }, this, &EncodingRun::fileEnded)) {
        // The program is quitting: stop the encoder, which removes what it wrote.
        encoder_.stop();
        reason = QStringLiteral("the program is closing");
        return FileResult::Failed;
    }

    if (!endedOk_) {
        reason = endedError_.isEmpty() ? QStringLiteral("the encoder failed") : endedError_;
        return FileResult::Failed;
    }
    return FileResult::Done;
}

Outcome EncodingRun::verify(const QString& input, const QString& temp)
{
    return OutputCheck::checkMp3(temp, input, chosenBitrate_, chosenRate_);
}

void EncodingRun::encoderProgress(qint32 count)
{
    controls_.setLabel3Caption(percentText(count, encoder_.total()));
    controls_.setProgressValue(encoder_.total() > 0 ? count : 1);
}

void EncodingRun::encoderEnded(bool ok, const QString& error)
{
    endedOk_ = ok;
    endedError_ = error;
    resetDisplayAfterFile();
    state_.InArbeit = kFalse;
    emit fileEnded();
}

} // namespace tf::conversion
