// Placeholder until the libmpg123 player lands: every start ends at once, unsuccessfully.
#include "playback/Mp3Player.h"

#include <QMetaObject>

namespace tf::playback {

struct Mp3Player::Impl
{
};

Mp3Player::Mp3Player(QObject* parent) : QObject(parent), d(new Impl) {}
Mp3Player::~Mp3Player()
{
    delete d;
}
// Every file is refused with 1, which the header gives as cannot be opened as MPEG audio; the
// start() that follows still ends with ended(false, ...).
int Mp3Player::open(const QString&, const QString&)
{
    return 1;
}
void Mp3Player::start()
{
    // Queued, so ended() reaches the receiver after start() has returned, never inside it.
    QMetaObject::invokeMethod(
        this, [this] { emit ended(false, QStringLiteral("not available")); }, Qt::QueuedConnection);
}
qint32 Mp3Player::frameCount() const
{
    return 0;
}
float Mp3Player::msPerFrame() const
{
    return 26.122f;
}
qint32 Mp3Player::lengthMs() const
{
    return 0;
}
void Mp3Player::togglePause() {}
void Mp3Player::stop() {}
bool Mp3Player::isBusy() const
{
    return false;
}

} // namespace tf::playback
