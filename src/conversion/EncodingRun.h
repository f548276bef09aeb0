#pragma once

#include "codec/Encoder.h"
#include "conversion/ConversionRun.h"
#include "conversion/EncodingJob.h"
#include "conversion/EncodingSettings.h"

#include <memory>

namespace tf::conversion {

// The encoding run (the Encode button, "&Encode"): every selected entry whose extension is not "mp3"
// and whose file exists is encoded into the entry's text without its last four characters
// plus ".mp3", with the bitrate and sample rate stored in the settings (read for every file).
// Shows "NN % encoded" and the progress bar while a file is encoded; any failure ends the run
// with "An error occurred. The encoding process has been stopped.".
//
// Each file is encoded by an encoder of its own, the files after the shown one ahead of their
// turn (see ConversionRun). A file's turn reads the settings; a file encoded ahead with other
// settings is encoded again. The outputs are those of one encoder encoding one file after the
// other.
class EncodingRun : public ConversionRun
{
    Q_OBJECT
public:
    EncodingRun(core::AppState& state, core::MainControls& controls, project::ProjectList& list, codec::EncoderFactory makeEncoder,
                EncodingSettings& settings, platform::MessageBoxes& messages, QObject* parent = nullptr);
    ~EncodingRun() override;

    static const QString kFailureMessage;

    // "NN % encoded" for count of total, halves to the even neighbour; a total of 0 is 100 %.
    static QString percentText(qint32 count, qint32 total);

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    std::unique_ptr<ConversionJob> newJob(const QString& input, std::unique_ptr<core::AtomicOutput> output) override;
    core::Result<> turnBegins() override;
    bool convertsAsNow(const ConversionJob& job) const override;
    bool mayWorkAhead() override;
    void startJob(ConversionJob& job, bool atTurn) override;
    QString progressText(const ConversionJob& job, qint32 count) const override;

private:

    codec::EncoderFactory makeEncoder_;
    EncodingSettings& settings_;
    // What the encoder holds, as if one encoder encoded every file: what the settings read
    // set last; unset while they have never set it.
    EncodingJob::Settings held_;
    // What a file's turn would read now, for the files started ahead.
    EncodingJob::Settings expected_;
};

} // namespace tf::conversion
