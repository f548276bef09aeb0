// tunefold-cli plays nothing: the default audio output of its players is the silent one. This
// definition takes the place of the one beside the libpulse output, so the tool neither links
// nor loads the sound server's client library and the libraries it brings.
#include "platform/AudioOutput.h"

namespace tf::platform {

AudioOutputFactory defaultAudioOutputFactory()
{
    return silentAudioOutputFactory();
}

} // namespace tf::platform
