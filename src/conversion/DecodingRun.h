#pragma once

#include "conversion/ConversionRun.h"
#include "playback/Mp3Player.h"

namespace tf::conversion {

// The decoding run (Command7, "Dec&ode"): every selected entry whose extension is not "wav"
// and whose file exists is decoded into the entry's text without its last four characters
// plus ".wav". Check1 is cleared for every file; the progress reads "E / T seconds done" on
// the progress bar. Any failure ends the run with "An error occurred. The decoding process
// has been stopped.".
//
// The run decodes with a player of its own, not with the one the transport plays on: a
// playback started meanwhile (Play from the menu) plays alongside, ends no file of the run
// and does not hold the run up. The playback's flags (Check2, Check7, PlayModus) stay the
// transport's; the run sets only InArbeit2, which its own decoder's end event clears.
class DecodingRun : public ConversionRun
{
    Q_OBJECT
public:
    DecodingRun(AppState& state, MainControls& controls, ProjectList& list, platform::MessageBoxes& messages,
                QObject* parent = nullptr);

    static const QString kFailureMessage;

signals:
    void fileEnded();

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    FileResult convert(const QString& input, const QString& temp, QString& reason) override;
    Outcome verify(const QString& input, const QString& temp) override;

private:
    void decoderProgress(qint32 frame);
    void decoderEnded(bool ok, const QString& error);

    playback::Mp3Player decoder_;
    bool endedOk_ = false;
    QString endedError_;
};

} // namespace tf::conversion
