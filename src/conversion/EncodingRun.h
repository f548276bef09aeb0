#pragma once

#include "codec/Encoder.h"
#include "conversion/ConversionRun.h"

namespace tf::conversion {

class EncodingSettings;

// The encoding run (the Encode button, "&Encode"): the encoding kind of conversion with the
// bitrate and sample rate stored in the settings, read for every file. A file encoded ahead
// with other settings than its turn reads is encoded again, so the outputs are those of one
// encoder encoding one file after the other.
class EncodingRun : public ConversionRun
{
    Q_OBJECT
public:
    EncodingRun(state::AppState& state, state::MainControls& controls, project::ProjectList& list,
                codec::EncoderFactory makeEncoder, EncodingSettings& settings,
                platform::MessageBoxes& messages, ConversionKind::OutputStep carryTags = {},
                QObject* parent = nullptr);

protected:
    SettingsNow settingsNow(SettingsRead read) override;

private:
    EncodingSettings& settings_;
    // What the encoder holds, as if one encoder encoded every file: what the settings read for
    // a turn set last; unset while they have never set it.
    codec::EncoderSettings held_;
};

} // namespace tf::conversion
