#pragma once

#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "app/shell/HelpLinks.h"
#include "conversion/DecodingRun.h"
#include "conversion/EncodingRun.h"
#include "conversion/EncodingSettings.h"
#include "engine/EngineServices.h"
#include "platform/AudioOutput.h"
#include "playback/MciDevice.h"
#include "playback/Encoder.h"
#include "playback/Player.h"
#include "playback/Transport.h"
#include "playback/WaveCommands.h"
#include "project/CommonDialog.h"
#include "project/ProjectCommands.h"
#include "project/ProjectList.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace tf {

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
    // and a wave-audio device playing through the engine's audio outputs, a second MP3 player
    // for the decoding run (so that a playback and a decode never share one), the MP3 encoder.
    // Tests hand in stand-ins here.
    struct Components
    {
        std::unique_ptr<playback::Player> player;
        std::unique_ptr<playback::Player> decoder;
        std::unique_ptr<playback::Encoder> encoder;
        std::unique_ptr<playback::MciDevice> device;
    };

    // outputs: where playback sounds (the default device in the program, the silent output in
    // the window tests).
    Engine(EngineServices services, platform::AudioOutputFactory outputs, Components components = {},
           QObject* parent = nullptr);
    ~Engine() override;

    // The commands.
    void Play();
    void Pause();
    void Stop();
    void Encode();
    void Decode();
    void AddFiles();
    void AddDroppedFiles(const QStringList& paths);
    void NewProject();
    void OpenProject();
    void SaveProject();
    void RemoveSelectedFiles();
    void ListKeyDown(int key);
    void UndoAdd();
    void RedoAdd();
    void ShowHelp();
    void OpenHomePage();
    void OpenProductsPage();
    // The user moved the position bar.
    void positionBarMoved(int value);

    const EngineServices& services() const { return services_; }
    AppState& state() { return state_; }
    MainControls& controls() { return controls_; }
    ProjectList& projectList() { return list_; }
    playback::Player& player() { return *components_.player; }
    playback::Player& decoder() { return *components_.decoder; }
    playback::Encoder& encoder() { return *components_.encoder; }
    playback::MciDevice& device() { return *components_.device; }
    playback::Transport& transport() { return transport_; }
    conversion::EncodingSettings& encodingSettings() { return encodingSettings_; }
    conversion::EncodingRun& encodingRun() { return encodingRun_; }
    conversion::DecodingRun& decodingRun() { return decodingRun_; }

private:
    EngineServices services_;
    AppState state_;
    MainControls controls_;
    ProjectList list_;
    project::CommonDialog commonDialog_;
    project::ProjectCommands projectCommands_;
    shell::HelpLinks help_;
    Components components_;
    playback::WaveCommands wave_;
    playback::Transport transport_;
    conversion::EncodingSettings encodingSettings_;
    conversion::EncodingRun encodingRun_;
    conversion::DecodingRun decodingRun_;
};

} // namespace tf
