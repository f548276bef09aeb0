#pragma once

#include "conversion/ConversionRun.h"

namespace tf::playback {
class Mp3Player;
class Transport;
} // namespace tf::playback

namespace tf::conversion {

// The decoding run (Command7, "Dec&ode"): every selected entry whose extension is not "wav"
// and whose file exists is decoded by the player into the entry's text without its last four
// characters plus ".wav". The player's progress and end events are handled by the transport
// (Check1 is cleared for every file, so progress reads "E / T seconds done"); any failure
// ends the run with "An error occurred. The decoding process has been stopped.".
//
// A playback started meanwhile (Play from the menu) ends the file being decoded; its partial
// output is discarded and the run goes on with the next entry once the player is free.
class DecodingRun : public ConversionRun
{
    Q_OBJECT
public:
    DecodingRun(AppState& state, MainControls& controls, ProjectList& list, playback::Mp3Player& player,
                playback::Transport& transport, platform::MessageBoxes& messages, QObject* parent = nullptr);

    static const QString kFailureMessage;

signals:
    void fileEnded();

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    FileResult convert(const QString& input, const QString& temp, QString& reason) override;
    Outcome verify(const QString& input, const QString& temp) override;
    void waitForComponent() override;

private:
    void playerEnded(bool ok, const QString& error);

    playback::Mp3Player& player_;
    playback::Transport& transport_;
    bool waiting_ = false;
    bool endedSeen_ = false;
    bool endedOk_ = false;
    QString endedError_;
};

} // namespace tf::conversion
