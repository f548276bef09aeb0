/*
 * Keeps every ScriptedPlayer its factory makes, in order of making. A test's progress and finish
 * steps go to the oldest one still busy, and QPointer entries of destroyed decoders read as null
 * and are skipped.
 */
#include "DecoderScript.h"

namespace tf::fake {

codec::PlayerFactory DecoderScript::factory()
{
    // The factory captures this, so the script must outlive every decoder it makes.
    return [this] {
        auto decoder = std::make_unique<ScriptedPlayer>(*this);
        made_.append(decoder.get());
        return decoder;
    };
}

ScriptedPlayer* DecoderScript::oldestBusy() const
{
    for (const QPointer<ScriptedPlayer>& decoder : made_) {
        if (decoder && decoder->isBusy())
            return decoder;
    }
    return nullptr;
}

void DecoderScript::sendProgress(qint32 frame)
{
    if (ScriptedPlayer* decoder = oldestBusy())
        decoder->sendProgress(frame);
}

void DecoderScript::finish(bool ok)
{
    if (ScriptedPlayer* decoder = oldestBusy())
        decoder->finish(ok);
}

bool DecoderScript::isBusy() const
{
    return oldestBusy() != nullptr;
}

} // namespace tf::fake
