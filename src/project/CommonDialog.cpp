#include "project/CommonDialog.h"

#include "project/ProjectTexts.h"

#include <QFileInfo>

namespace tf::project {

CommonDialog::CommonDialog(platform::FileDialog& dialog) : dialog_(dialog), title_(texts::kInitialDialogTitle)
{
}

QString CommonDialog::joinSelection(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() == 1)
        return paths.first();
    const QString folder = QFileInfo(paths.first()).path();
    QString text = folder;
    for (const QString& p : paths) {
        text += QChar(0);
        text += QFileInfo(p).fileName();
    }
    return text;
}

CommonDialog::Outcome CommonDialog::showOpen()
{
    return show(platform::FileDialogRequest::Kind::Open);
}

CommonDialog::Outcome CommonDialog::showSave()
{
    return show(platform::FileDialogRequest::Kind::Save);
}

CommonDialog::Outcome CommonDialog::show(platform::FileDialogRequest::Kind kind)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.title = title_;
    request.fileName = fileName_;
    request.filter = filter_;
    request.filterIndex = filterIndex_;
    request.multiSelect = kind == platform::FileDialogRequest::Kind::Open && (flags_ & kAllowMultiSelect);
    const QStringList chosen = dialog_.exec(request);
    filterIndex_ = request.filterIndex;
    fileName_ = joinSelection(chosen);
    if (!fileName_.isEmpty())
        return Outcome::Chosen;
    return cancelError_ ? Outcome::CancelledAsError : Outcome::Cancelled;
}

} // namespace tf::project
