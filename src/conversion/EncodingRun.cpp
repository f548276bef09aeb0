/*
 * Reads the encoder settings for the encoding run. Each read starts from what the last turn's read
 * set, so a key that is missing or out of range keeps the earlier value, as one encoder encoding
 * every file would.
 */
#include "conversion/EncodingRun.h"

#include "conversion/EncodingSettings.h"

namespace tf::conversion {

EncodingRun::EncodingRun(state::AppState& state, state::MainControls& controls, project::ProjectList& list,
                         codec::EncoderFactory makeEncoder, EncodingSettings& settings,
                         platform::MessageBoxes& messages, ConversionKind::OutputStep carryTags,
                         QObject* parent)
    : ConversionRun(ConversionKind::encoding(std::move(makeEncoder), std::move(carryTags)), state, controls,
                    list, messages, parent),
      settings_(settings)
{
}

ConversionRun::SettingsNow EncodingRun::settingsNow(SettingsRead read)
{
    // readInto only sets the fields it finds as valid rows; the others keep held_'s values.
    codec::EncoderSettings settings = held_;
    const bool forTurn = read == SettingsRead::ForTurn;
    // Only a turn's read stores missing defaults; a look ahead leaves the store untouched.
    const core::Result<> found = settings_.readInto(
        settings, forTurn ? EncodingSettings::OnMissing::WriteDefault : EncodingSettings::OnMissing::Leave);
    if (!found)
        return SettingsNow::failure(found.reason());
    // Looks ahead never change held_, so they cannot alter what later turns inherit.
    if (forTurn)
        held_ = settings;
    return SettingsNow::success(settings);
}

} // namespace tf::conversion
