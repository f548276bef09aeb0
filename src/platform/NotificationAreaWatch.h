#pragma once

#include <QObject>
#include <QTimer>

namespace tf::platform {

// Tells when the desktop's notification area goes away while the program's icon is meant to
// show in it (a panel restart, a session change): gone() is emitted once the area is found
// absent while watching. Which area counts is fixed at construction, as Qt fixes it for the
// icon: an embedded (XEmbed) one, the owner of the X11 tray selection, which is looked for
// once a second while watching (Qt tells of its change only to itself); or a StatusNotifier
// host, whose watcher leaving the session bus or reporting its host gone is heard at once.
class NotificationAreaWatch : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Embedded,
        StatusNotifier
    };

    explicit NotificationAreaWatch(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return kind_; }

    // Whether an area of this kind is there now to show the icon.
    bool present() const;

    // Watching runs while the icon stands in for a hidden window; gone() comes only then.
    void setWatching(bool watching);
    bool watching() const { return watching_; }

signals:
    void gone();

private slots:
    void check();

private:
    Kind kind_;
    bool watching_ = false;
    QTimer poll_;
};

} // namespace tf::platform
