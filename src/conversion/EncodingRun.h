#pragma once

#include "conversion/ConversionRun.h"

namespace tf::codec {
class Encoder;
}

namespace tf::conversion {

class EncodingSettings;

// The encoding run (Command6, "&Encode"): every selected entry whose extension is not "mp3"
// and whose file exists is encoded by the encoder into the entry's text without its last
// four characters plus ".mp3", with the bitrate and sample rate stored in the settings (read
// for every file). Shows "NN % encoded" and the progress bar while a file is encoded; any
// failure ends the run with "An error occurred. The encoding process has been stopped.".
//
// The constructor connects the encoder's progress and end signals to the run.
class EncodingRun : public ConversionRun
{
    Q_OBJECT
public:
    EncodingRun(AppState& state, MainControls& controls, ProjectList& list, codec::Encoder& encoder,
                EncodingSettings& settings, platform::MessageBoxes& messages, QObject* parent = nullptr);

    static const QString kFailureMessage;

    // "NN % encoded" for count of total, halves to the even neighbour; a total of 0 is 100 %.
    static QString percentText(qint32 count, qint32 total);

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    Result<> startFile(const QString& input, AtomicOutput& output) override;
    void stopFile() override;
    Result<> verify(const QString& input, const QString& content) override;

private:
    // The encoder's progress event: count up to the encoder's total.
    void encoderProgress(qint32 count);

    codec::Encoder& encoder_;
    EncodingSettings& settings_;
    qint32 chosenBitrate_ = 0; // 0: the encoder keeps its own
    int chosenRate_ = 0;       // 0: the encoder keeps its own
};

} // namespace tf::conversion
