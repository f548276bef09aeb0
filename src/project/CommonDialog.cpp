#include "project/CommonDialog.h"

#include "project/ProjectTexts.h"

#include <QFileInfo>

namespace tf::project {

CommonDialog::CommonDialog(platform::FileDialog& dialog) : dialog_(dialog), title_(texts::kInitialDialogTitle)
{
}

QStringList CommonDialog::chooseFilesToOpen()
{
    return show(platform::FileDialogRequest::Kind::Open, true);
}

QString CommonDialog::chooseFileToOpen()
{
    const QStringList chosen = show(platform::FileDialogRequest::Kind::Open, false);
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString CommonDialog::chooseFileToSave()
{
    const QStringList chosen = show(platform::FileDialogRequest::Kind::Save, false);
    return chosen.isEmpty() ? QString() : chosen.first();
}

QStringList CommonDialog::show(platform::FileDialogRequest::Kind kind, bool multiSelect)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.title = title_;
    request.fileName = fileName_;
    request.filter = filter_;
    request.filterIndex = filterIndex_;
    request.multiSelect = multiSelect;
    QStringList chosen = dialog_.exec(request);
    chosen.removeAll(QString()); // an empty name is no choice
    filterIndex_ = request.filterIndex;
    if (chosen.isEmpty())
        fileName_.clear();
    else if (chosen.size() == 1)
        fileName_ = chosen.first();
    else
        fileName_ = QFileInfo(chosen.first()).path();
    return chosen;
}

} // namespace tf::project
