#pragma once

#include "codec/Player.h"

#include <QStringList>

namespace tf::fake {

// What stand-in players do: the log of their calls in the order made, and the steps a test
// sets. A player follows its own, or one that several players share (DecoderScript).
struct PlayerScript
{
    QStringList calls;          // "open <in>|<out>", "start", "pause", "stop"
    int manualStarts = 0;       // this many next starts wait for finish()/stop() (decodes included)
    bool corruptOutput = false; // a decode writes a broken WAV file and reports success
    // What frameCount(), msPerFrame() and lengthMs() give when the file is no MPEG audio.
    struct Described
    {
        qint32 frames = 0;
        float msPerFrame = 26.122f;
        qint32 lengthMs = 0;
    } stated;
};

// A player driven step by step by the test. Where it decodes into a file it runs the real
// command-line decoder (mpg123), so what a run checks is real audio. Events are queued, as
// the real ones are.
class ScriptedPlayer : public codec::Player, public PlayerScript
{
    Q_OBJECT
public:
    // Follows its own script, the one it is.
    explicit ScriptedPlayer(QObject* parent = nullptr) : Player(parent), script_(*this) {}
    // Follows script, which outlives it.
    explicit ScriptedPlayer(PlayerScript& script) : script_(script) {}

    // Reports progress at frame.
    void sendProgress(qint32 frame);
    // Ends the work that runs: a decode writes its file first (ok), then ended() follows.
    void finish(bool ok);

    core::Result<codec::OpenFailure> open(const QString& input, core::AtomicOutput* output) override;
    void start() override;
    // What the tool wrote, as the WAV file's header tells it.
    std::optional<codec::DecodedStream> decoded() const override { return decoded_; }
    qint32 frameCount() const override { return opened_.frames; }
    float msPerFrame() const override { return opened_.msPerFrame; }
    qint32 lengthMs() const override { return opened_.lengthMs; }
    void togglePause() override;
    void stop() override;
    bool isPaused() const override { return false; }
    bool isBusy() const override { return busy_; }

private:
    PlayerScript& script_;
    struct Opened
    {
        QString input;
        core::AtomicOutput* output = nullptr;
        bool mpeg = false;
        qint32 frames = 0;
        float msPerFrame = 26.122f;
        qint32 lengthMs = 0;
    };
    Opened opened_;
    std::optional<codec::DecodedStream> decoded_;
    bool busy_ = false;
};

} // namespace tf::fake
