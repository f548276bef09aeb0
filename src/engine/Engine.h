#pragma once

#include "codec/Encoder.h"
#include "codec/Player.h"
#include "codec/WaveDevice.h"
#include "conversion/ConversionRun.h"
#include "conversion/EncodingRun.h"
#include "conversion/EncodingSettings.h"
#include "core/Result.h"
#include "engine/EngineServices.h"
#include "engine/HelpLinks.h"
#include "platform/AudioOutput.h"
#include "playback/Transport.h"
#include "project/CommonDialog.h"
#include "project/ProjectCommands.h"
#include "project/ProjectList.h"
#include "state/AppState.h"
#include "state/MainControls.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace tf::engine {

// Everything the program does, without a window: the shared state, the status band's model,
// the project list and its commands, the help links, the components, the wave-audio device,
// the transport, the encoding settings and both runs. A window presents it: it mirrors
// controls() and forwards the user's commands here. The program, tests and benchmarks all build
// it this one way.
class Engine : public QObject
{
    Q_OBJECT
public:
    // The components the engine works with. Each one left empty is the real one: an MP3 player
    // and a wave-audio device playing through the engine's audio outputs, MP3 players for the
    // decoding run (one for each file it decodes at once, none of them the one a playback plays
    // on), the MP3 encoder (one for each file the encoding run encodes at once). Tests hand in
    // stand-ins here.
    struct Components
    {
        std::unique_ptr<codec::Player> player;
        codec::PlayerFactory decoders;
        codec::EncoderFactory encoders;
        std::unique_ptr<codec::WaveDevice> device;
    };

    // outputs: where playback sounds (the default device in the program, the silent output in
    // the window tests).
    Engine(EngineServices services, platform::AudioOutputFactory outputs, Components components = {},
           QObject* parent = nullptr);
    ~Engine() override;

    // The commands.
    void play();
    void pause();
    void stop();
    void encode();
    void decode();
    void addFiles();
    void addDroppedFiles(const QStringList& paths);
    // From the command line or a second start: the row of the first entry they brought, or -1
    // (see ProjectCommands::openGivenFiles; what waits for a run is opened at its end).
    int openGivenFiles(const QStringList& paths);
    void newProject();
    void openProject();
    void saveProject();
    void removeSelectedFiles();
    void listKeyPressed(int key);
    void undoAdd();
    void redoAdd();
    void showHelp();
    void openHomePage();
    void openProductsPage();
    // The user moved the position bar.
    void positionBarMoved(int value);

    // Why the command "&Mp3 Information" opens nothing.
    enum class Mp3InformationRefusal
    {
        NoCurrentEntry,
        NotMp3,     // the current entry's extension is not exactly "mp3" (case counts)
        Mp3Playing, // an MP3 plays or is paused
    };
    // The command "&Mp3 Information": the path of the project's current entry, which the tag
    // editor opens, as the value, or why nothing opens. The first two refusals are silent; the
    // third shows the warning box.
    core::Result<Mp3InformationRefusal, QString> mp3InformationPath();

    const EngineServices& services() const { return services_; }
    state::AppState& state() { return state_; }
    state::MainControls& controls() { return controls_; }
    project::ProjectList& projectList() { return list_; }
    codec::Player& player() { return *components_.player; }
    codec::WaveDevice& device() { return *components_.device; }
    playback::Transport& transport() { return transport_; }
    conversion::EncodingSettings& encodingSettings() { return encodingSettings_; }
    conversion::EncodingRun& encodingRun() { return encodingRun_; }
    conversion::ConversionRun& decodingRun() { return decodingRun_; }

private:
    EngineServices services_;
    state::AppState state_;
    state::MainControls controls_;
    project::ProjectList list_;
    project::CommonDialog commonDialog_;
    project::ProjectCommands projectCommands_;
    HelpLinks help_;
    Components components_;
    playback::Transport transport_;
    conversion::EncodingSettings encodingSettings_;
    conversion::EncodingRun encodingRun_;
    conversion::ConversionRun decodingRun_;
};

} // namespace tf::engine
