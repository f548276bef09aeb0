#pragma once

#include "codec/Player.h"
#include "conversion/ConversionRun.h"

namespace tf::conversion {

// The decoding run (the Decode button, "Dec&ode"): every selected entry whose extension is not "wav"
// and whose file exists is decoded into the entry's text without its last four characters
// plus ".wav". The progress reads "E / T seconds done" on the progress bar. Any failure ends
// the run with "An error occurred. The decoding process has been stopped.".
//
// Each file is decoded by a decoder of its own, the files after the shown one ahead of their
// turn (see ConversionRun); none of them is the player the transport plays on: a playback
// started meanwhile (Play from the menu) plays alongside, ends no file of the run and does not
// hold the run up. The playback's flags stay the transport's.
class DecodingRun : public ConversionRun
{
    Q_OBJECT
public:
    DecodingRun(core::AppState& state, core::MainControls& controls, project::ProjectList& list, codec::PlayerFactory makeDecoder,
                platform::MessageBoxes& messages, QObject* parent = nullptr);

    static const QString kFailureMessage;

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    std::unique_ptr<ConversionJob> newJob(const QString& input, std::unique_ptr<core::AtomicOutput> output) override;
    void startJob(ConversionJob& job, bool atTurn) override;
    QString progressText(const ConversionJob& job, qint32 count) const override;

private:
    codec::PlayerFactory makeDecoder_;
};

} // namespace tf::conversion
