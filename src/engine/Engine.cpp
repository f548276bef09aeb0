#include "engine/Engine.h"

#include "playback/WaveAudioDevice.h"

namespace tf {

Engine::Engine(EngineServices services, platform::AudioOutputFactory outputs, QObject* parent)
    : Engine(services, outputs, std::make_unique<playback::WaveAudioDevice>(outputs), parent)
{
}

Engine::Engine(EngineServices services, platform::AudioOutputFactory outputs,
               std::unique_ptr<playback::MciDevice> device, QObject* parent)
    : QObject(parent), services_(services), commonDialog_(services.fileDialog),
      projectCommands_(list_, state_, commonDialog_, services.messages, &controls_),
      help_(services.shell, services.messages), player_(std::move(outputs)), device_(std::move(device)),
      wave_(*device_, state_), transport_(state_, controls_, list_, player_, wave_, services.clock),
      encodingSettings_(services.settings, conversion::EncodingSettings::applicationName()),
      encodingRun_(state_, controls_, list_, encoder_, encodingSettings_, services.messages),
      decodingRun_(state_, controls_, list_, services.messages)
{
    wave_.DeviceAlias = QStringLiteral("wav");
    state_.Pauseeee = 0;
}

Engine::~Engine() = default;

void Engine::Play()
{
    transport_.Play();
}

void Engine::Pause()
{
    transport_.Pause();
}

void Engine::Stop()
{
    transport_.Stop();
}

void Engine::Encode()
{
    encodingRun_.run();
}

void Engine::Decode()
{
    decodingRun_.run();
}

void Engine::AddFiles()
{
    projectCommands_.AddFiles();
}

void Engine::AddDroppedFiles(const QStringList& paths)
{
    projectCommands_.AddDroppedFiles(paths);
}

void Engine::NewProject()
{
    projectCommands_.NewProject();
}

void Engine::OpenProject()
{
    projectCommands_.OpenProject();
}

void Engine::SaveProject()
{
    projectCommands_.SaveProject();
}

void Engine::RemoveSelectedFiles()
{
    projectCommands_.RemoveSelectedFiles();
}

void Engine::ListKeyDown(int key)
{
    projectCommands_.ListKeyDown(key);
}

void Engine::UndoAdd()
{
    projectCommands_.UndoAdd();
}

void Engine::RedoAdd()
{
    projectCommands_.RedoAdd();
}

void Engine::ShowHelp()
{
    help_.ShowHelp();
}

void Engine::OpenHomePage()
{
    help_.OpenHomePage();
}

void Engine::OpenProductsPage()
{
    help_.OpenProductsPage();
}

void Engine::positionBarMoved(int value)
{
    controls_.setScrollValue(value);
    transport_.positionBarChanged();
}

} // namespace tf
