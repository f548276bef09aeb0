// tunefold-cli plays nothing: the default audio output of its players is the silent one. This
// definition takes the place of the one beside the Qt Multimedia output, so the tool neither
// loads Qt Multimedia nor, with it, Qt Gui and the window system's and sound server's
// libraries: it starts in a fraction of the time.
#include "platform/AudioOutput.h"

namespace tf::platform {

AudioOutputFactory defaultAudioOutputFactory()
{
    return silentAudioOutputFactory();
}

} // namespace tf::platform
