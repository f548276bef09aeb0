#pragma once

#include "conversion/ConversionRun.h"

namespace tf::codec {
class Player;
}

namespace tf::conversion {

// The decoding run (the Decode button, "Dec&ode"): every selected entry whose extension is not "wav"
// and whose file exists is decoded into the entry's text without its last four characters
// plus ".wav". The progress reads "E / T seconds done" on the progress bar. Any failure ends
// the run with "An error occurred. The decoding process has been stopped.".
//
// The run decodes with a decoder of its own, not with the player the transport plays on: a
// playback started meanwhile (Play from the menu) plays alongside, ends no file of the run
// and does not hold the run up. The playback's flags stay the transport's.
class DecodingRun : public ConversionRun
{
    Q_OBJECT
public:
    DecodingRun(AppState& state, MainControls& controls, ProjectList& list, codec::Player& decoder,
                platform::MessageBoxes& messages, QObject* parent = nullptr);

    static const QString kFailureMessage;

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    Result<> startFile(const QString& input, std::unique_ptr<AtomicOutput>& output) override;
    void stopFile() override;
    Result<> verify(const QString& input, const QString& content) override;

private:
    void decoderProgress(qint32 frame);

    codec::Player& decoder_;
};

} // namespace tf::conversion
