/*
 * Filters a list view's viewport for drag and drop: a drag carrying local files is accepted as a
 * copy, and a drop emits its paths through filesDropped. The object is a child of the view, so it
 * is destroyed with it.
 */
#include "windows/main/ListDropTarget.h"

#include "core/FileNameBytes.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tf::windows {

ListDropTarget::ListDropTarget(QAbstractItemView* view) : QObject(view)
{
    // Both the view and its viewport must accept drops; the drag events arrive at the viewport,
    // which is why the filter sits there.
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
}

QStringList ListDropTarget::localFiles(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        const QString path = core::fileNames::fromLocalUrl(url);
        // URLs that give no local path are skipped, so a mixed drag keeps only its local files.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

bool ListDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Without a local file the event is passed on unhandled.
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        // Returning true keeps the view from processing the drag itself.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        emit filesDropped(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tf::windows
