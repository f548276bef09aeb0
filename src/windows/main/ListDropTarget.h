#pragma once

#include <QObject>
#include <QStringList>

class QAbstractItemView;
class QMimeData;

namespace tf::windows {

// Lets a list view take files dropped from a file manager: a drag that carries local files is
// accepted, and a drop hands their paths, in the order the drag listed them, to filesDropped().
// A path is the bytes the address names (core::fileNames), so a name that is not UTF-8 arrives
// as the file it is. Which of them are added is the receiver's business.
class ListDropTarget : public QObject
{
    Q_OBJECT
public:
    explicit ListDropTarget(QAbstractItemView* view);

    static QStringList localFiles(const QMimeData* mime);

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tf::windows
