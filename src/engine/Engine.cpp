/*
 * Builds the program's working core and forwards each user command to the part that owns it.
 * Project and list commands go to projectCommands_, help and links to help_, and playback to
 * transport_. Encoding and decoding go to their runs, and files that waited on a run are opened
 * after it. The constructor fills any missing component with the real one before the transport and
 * the runs are built on them. All parts share state_, controls_ and list_ by reference.
 */
#include "engine/Engine.h"

#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "codec/WaveAudioDevice.h"
#include "core/FilePaths.h"
#include "core/ProgramIdentity.h"
#include "platform/MessageBoxes.h"
#include "tags/TagCarrier.h"
#include "tags/TagTexts.h"

namespace tf::engine {

namespace {

// The real component wherever none was handed in.
Engine::Components withRealComponents(Engine::Components given, const platform::AudioOutputFactory& outputs)
{
    // Each empty member is filled on its own, so a caller may supply only some; the player and the
    // wave device both get the outputs factory the engine was given.
    if (!given.player)
        given.player = std::make_unique<codec::Mp3Player>(outputs);
    if (!given.decoders)
        // A decoder writes files: it never plays.
        given.decoders = [] {
            return std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory());
        };
    if (!given.encoders)
        given.encoders = [] { return std::make_unique<codec::Mp3Encoder>(); };
    if (!given.device)
        given.device = std::make_unique<codec::WaveAudioDevice>(outputs);
    return given;
}

} // namespace

// Members are initialised in the order they are declared in the header, not the order written
// here. components_ must be complete before transport_ and both runs bind to its player, device
// and factories. help_ gets no program folder, so it looks beside the running executable.
Engine::Engine(EngineServices services, platform::AudioOutputFactory outputs, Components components,
               QObject* parent)
    : QObject(parent), services_(services), commonDialog_(services.fileDialog),
      projectCommands_(list_, state_, commonDialog_, services.messages),
      help_(services.shell, services.messages),
      components_(withRealComponents(std::move(components), outputs)),
      transport_(state_, controls_, list_, *components_.player, *components_.device, services.clock),
      encodingSettings_(services.settings, conversion::EncodingSettings::applicationName()),
      encodingRun_(state_, controls_, list_, components_.encoders, encodingSettings_, services.messages,
                   &tags::TagCarrier::intoMp3),
      decodingRun_(conversion::ConversionKind::decoding(components_.decoders, &tags::TagCarrier::intoWav),
                   state_, controls_, list_, services.messages)
{
}

// Defined here, where every component type is complete; members are destroyed in reverse order, so
// the runs and the transport go before the components they use.
Engine::~Engine() = default;

void Engine::play()
{
    transport_.play();
}

void Engine::pause()
{
    transport_.pause();
}

void Engine::stop()
{
    transport_.stop();
}

void Engine::encode()
{
    // Files handed in while the run was going are opened only once run() has returned.
    encodingRun_.run();
    projectCommands_.openWaitingGivenFiles();
}

void Engine::decode()
{
    decodingRun_.run();
    projectCommands_.openWaitingGivenFiles();
}

void Engine::addFiles()
{
    projectCommands_.addFiles();
}

void Engine::addDroppedFiles(const QStringList& paths)
{
    projectCommands_.addDroppedFiles(paths);
}

int Engine::openGivenFiles(const QStringList& paths)
{
    return projectCommands_.openGivenFiles(paths);
}

void Engine::newProject()
{
    projectCommands_.newProject();
}

void Engine::openProject()
{
    projectCommands_.openProject();
}

void Engine::saveProject()
{
    projectCommands_.saveProject();
}

void Engine::removeSelectedFiles()
{
    projectCommands_.removeSelectedFiles();
}

void Engine::listKeyPressed(int key)
{
    projectCommands_.listKeyPressed(key);
}

void Engine::undoAdd()
{
    projectCommands_.undoAdd();
}

void Engine::redoAdd()
{
    projectCommands_.redoAdd();
}

void Engine::showHelp()
{
    help_.showHelp();
}

void Engine::openHomePage()
{
    help_.openHomePage();
}

void Engine::openProductsPage()
{
    help_.openProductsPage();
}

void Engine::positionBarMoved(int value)
{
    // The new position goes into controls_ first, so the transport can read it when it reacts.
    controls_.setPosition(value);
    transport_.positionBarChanged();
}

core::Result<Engine::Mp3InformationRefusal, QString> Engine::mp3InformationPath()
{
    using Outcome = core::Result<Mp3InformationRefusal, QString>;
    // The checks run in a fixed order, and only the first refusal that applies is returned; for
    // example, a current "song.MP3" entry is refused as NotMp3, without any warning box, even
    // while something is playing.
    if (list_.currentIndex() < 0)
        return Outcome::failure(Mp3InformationRefusal::NoCurrentEntry, QStringLiteral("no current entry"));
    const QString path = list_.currentText();
    if (core::paths::extension(path) != QLatin1String("mp3"))
        return Outcome::failure(Mp3InformationRefusal::NotMp3,
                                QStringLiteral("not an MP3 file: %1").arg(path));
    // This is the only refusal that is shown to the user.
    if (state_.playback.mp3Playing()) {
        services_.messages.show(tags::texts::kPlayingWarning, core::kProgramTitle,
                                platform::MsgIcon::Warning);
        return Outcome::failure(Mp3InformationRefusal::Mp3Playing, QStringLiteral("an MP3 file plays"));
    }
    return Outcome::success(path);
}

} // namespace tf::engine
