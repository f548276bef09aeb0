#include "engine/Engine.h"

#include "playback/Mp3Encoder.h"
#include "playback/Mp3Player.h"
#include "playback/WaveAudioDevice.h"

namespace tf {

namespace {

// The real component wherever none was handed in.
Engine::Components withRealComponents(Engine::Components given, const platform::AudioOutputFactory& outputs)
{
    if (!given.player)
        given.player = std::make_unique<playback::Mp3Player>(outputs);
    if (!given.decoder)
        given.decoder = std::make_unique<playback::Mp3Player>();
    if (!given.encoder)
        given.encoder = std::make_unique<playback::Mp3Encoder>();
    if (!given.device)
        given.device = std::make_unique<playback::WaveAudioDevice>(outputs);
    return given;
}

} // namespace

Engine::Engine(EngineServices services, platform::AudioOutputFactory outputs, Components components,
               QObject* parent)
    : QObject(parent), services_(services), commonDialog_(services.fileDialog),
      projectCommands_(list_, state_, commonDialog_, services.messages, &controls_),
      help_(services.shell, services.messages),
      components_(withRealComponents(std::move(components), outputs)), wave_(*components_.device, state_),
      transport_(state_, controls_, list_, *components_.player, wave_, services.clock),
      encodingSettings_(services.settings, conversion::EncodingSettings::applicationName()),
      encodingRun_(state_, controls_, list_, *components_.encoder, encodingSettings_, services.messages),
      decodingRun_(state_, controls_, list_, *components_.decoder, services.messages)
{
    wave_.DeviceAlias = QStringLiteral("wav");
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
