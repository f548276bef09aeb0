#pragma once

#include "DecoderScript.h"
#include "EncoderScript.h"
#include "EncodingSettingsKeys.h"
#include "ScriptedPlayer.h"
#include "ScriptedServices.h"
#include "ScriptedWaveDevice.h"

#include "codec/WaveAudioDevice.h"
#include "engine/Engine.h"
#include "platform/AudioOutput.h"

namespace tf::test {

// The engine on scripted outside services and a clock of the rig's choice, with the parts a
// test reaches for by name. Components left empty are the real ones.
template <class ClockType> struct EngineRigWith
{
    explicit EngineRigWith(platform::AudioOutputFactory outputs = platform::silentAudioOutputFactory(),
                           engine::Engine::Components components = {})
        : engine(outside.services, std::move(outputs), std::move(components))
    {
    }

    // Appends text to the project list, selected or not, and makes it the current entry.
    // Returns its index.
    int add(const QString& text, bool selected = true)
    {
        list.append(text);
        const int i = list.count() - 1;
        list.setSelected(i, selected);
        list.setCurrentIndex(i);
        return i;
    }
    // Stores the encoding settings' rows; an empty one is left unwritten.
    void storeSettings(const QString& bitrate, const QString& rate)
    {
        storeEncoding(store, app, bitrate, rate);
    }

    ScriptedServicesWith<ClockType> outside;
    engine::Engine engine;
    state::AppState& state = engine.state();
    state::MainControls& controls = engine.controls();
    project::ProjectList& list = engine.projectList();
    playback::Transport& transport = engine.transport();
    conversion::EncodingRun& encoding = engine.encodingRun();
    conversion::ConversionRun& decoding = engine.decodingRun();
    ClockType& clock = outside.clock;
    platform::MemorySettingsStore& store = outside.settings;
    platform::ScriptedMessageBoxes& messages = outside.messages;
    const QString app = conversion::EncodingSettings::applicationName(); // the settings' section owner
};

// On the real clock.
using EngineRig = EngineRigWith<platform::SteadyClock>;

// The stand-ins handed to a StandInEngineRig's engine, which owns them.
struct StandIns
{
    fake::ScriptedPlayer& player = *new fake::ScriptedPlayer;
    fake::DecoderScript decoder; // followed by every decoder of the decoding run
    fake::EncoderScript encoder; // followed by every encoder of the encoding run
    fake::ScriptedWaveDevice& device = *new fake::ScriptedWaveDevice;

    engine::Engine::Components components()
    {
        return {std::unique_ptr<codec::Player>(&player), decoder.factory(), encoder.factory(),
                std::unique_ptr<codec::WaveDevice>(&device)};
    }
};

// The engine with stand-in components, on a clock the test moves, playing silently. It encodes
// and decodes one file after the other, so that the stand-ins' calls come in the order the rules give.
struct StandInEngineRig : StandIns, EngineRigWith<platform::ManualClock>
{
    StandInEngineRig() : EngineRigWith(platform::silentAudioOutputFactory(), components())
    {
        encoding.setFilesAtOnce(1);
        decoding.setFilesAtOnce(1);
    }
};

// The engine with its real components, sounding through the default audio output.
struct AudibleEngineRig : EngineRig
{
    AudibleEngineRig() : EngineRig(platform::defaultAudioOutputFactory()) {}

    codec::Player& player = engine.player();
    codec::WaveAudioDevice& device = static_cast<codec::WaveAudioDevice&>(engine.device());
};

} // namespace tf::test
