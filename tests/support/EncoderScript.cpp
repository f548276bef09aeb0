/*
 * Progress and finish go through waiting_, which ScriptedEncoder fills as a friend. finish takes
 * the head off, so the next finish reaches the next start that waits.
 */
#include "EncoderScript.h"

#include "ScriptedEncoder.h"

namespace tf::fake {

codec::EncoderFactory EncoderScript::factory()
{
    return [this] {
        auto encoder = std::make_unique<ScriptedEncoder>(*this);
        made_.append(encoder.get());
        return encoder;
    };
}

void EncoderScript::sendProgress(qint32 count)
{
    // Destroyed encoders leave null entries, and dropping them first keeps a step from going to an
    // encoder that is gone.
    waiting_.removeAll(nullptr);
    if (!waiting_.isEmpty())
        waiting_.first()->sendProgress(count);
}

void EncoderScript::finish(bool ok)
{
    waiting_.removeAll(nullptr);
    if (!waiting_.isEmpty())
        waiting_.takeFirst()->finish(ok);
}

bool EncoderScript::isBusy() const
{
    // The script counts as busy while any encoder it made still exists and reports itself busy.
    for (const QPointer<ScriptedEncoder>& encoder : made_) {
        if (encoder && encoder->isBusy())
            return true;
    }
    return false;
}

} // namespace tf::fake
