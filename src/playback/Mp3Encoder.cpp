// Placeholder until the LAME encoder lands: every prepare fails.
#include "playback/Mp3Encoder.h"

#include <QMetaObject>

namespace tf::playback {

struct Mp3Encoder::Impl
{
};

Mp3Encoder::Mp3Encoder(QObject* parent) : QObject(parent), d(new Impl) {}
Mp3Encoder::~Mp3Encoder()
{
    delete d;
}
int Mp3Encoder::prepare(const QString&, const QString&)
{
    // Every call reports failure with 1, whatever it is given.
    return 1;
}
void Mp3Encoder::setBitrate(qint32) {}
void Mp3Encoder::setHalfRate(bool) {}
void Mp3Encoder::start()
{
    // The call is queued, so ended(false, …) reaches listeners only after start() has returned and
    // the event loop runs again.
    QMetaObject::invokeMethod(
        this, [this] { emit ended(false, QStringLiteral("not available")); }, Qt::QueuedConnection);
}
qint32 Mp3Encoder::total() const
{
    return 0;
}
void Mp3Encoder::stop() {}
bool Mp3Encoder::isBusy() const
{
    return false;
}

} // namespace tf::playback
