#include "platform/QtFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace tf::platform {

namespace {
struct Filters
{
    QStringList descriptions; // what the user sees
    QStringList qt;           // what QFileDialog is given
};

// "Audio files (*.mp3;*.wav)|*.mp3;*.wav" -> "Audio files (*.mp3;*.wav) (*.mp3 *.wav)": Qt reads
// the patterns from the last parentheses, space-separated. The dialog hides that last group
// (HideNameFilterDetails), so the user sees each description exactly as it is given.
Filters qtFilters(const QString& filter)
{
    Filters out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out.descriptions.append(parts[i]);
        out.qt.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}
} // namespace

QStringList QtFileDialog::exec(FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(request.kind == FileDialogRequest::Kind::Open ? QFileDialog::AcceptOpen
                                                                       : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (request.kind == FileDialogRequest::Kind::Open)
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    const Filters filters = qtFilters(request.filter);
    dialog.setNameFilters(filters.qt);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.qt.size())
        dialog.selectNameFilter(filters.qt[request.filterIndex - 1]);
    // A folder opens the dialog inside it with no name filled in; a file opens its folder
    // with its name filled in.
    if (!request.fileName.isEmpty()) {
        if (QFileInfo(request.fileName).isDir())
            dialog.setDirectory(request.fileName);
        else
            dialog.selectFile(request.fileName);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    request.folder = dialog.directory().absolutePath();
    if (!accepted)
        return {};
    // Depending on the Qt version the selection comes back in either form.
    const QString selected = dialog.selectedNameFilter();
    int chosen = filters.qt.indexOf(selected);
    if (chosen < 0)
        chosen = filters.descriptions.indexOf(selected);
    if (chosen >= 0)
        request.filterIndex = chosen + 1;
    return dialog.selectedFiles();
}

} // namespace tf::platform
