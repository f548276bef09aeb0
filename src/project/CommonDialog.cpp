/*
 * Builds a file-dialog request from settings that persist between uses, runs it through
 * platform::FileDialog, and stores back the filter index and the starting name. After an open
 * dialog it also collects, through foreignNamesIn, the files in the folder left in the request
 * that match the active filter but whose names the dialog cannot show. The three choose methods
 * differ only in the dialog kind and the multi-select flag, and the single-file forms return the
 * first choice.
 */
#include "project/CommonDialog.h"

#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/FilePaths.h"
#include "project/ProjectTexts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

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
    // Cleared before each use, so a save dialog, or an open one that reports no folder, keeps no
    // names from an earlier dialog.
    namesOutOfReach_.clear();
    QStringList chosen = dialog_.exec(request);
    if (kind == platform::FileDialogRequest::Kind::Open && !request.folder.isEmpty())
        namesOutOfReach_ = foreignNamesIn(request.folder, request.filterIndex);
    chosen.removeAll(QString()); // an empty name is no choice
    filterIndex_ = request.filterIndex;
    // Choosing a/x.wav and a/y.wav leaves fileName_ as a, their folder, so the next dialog starts
    // there.
    if (chosen.isEmpty())
        fileName_.clear();
    else if (chosen.size() == 1)
        fileName_ = chosen.first();
    else
        fileName_ = QFileInfo(chosen.first()).path();
    return chosen;
}

QStringList CommonDialog::foreignNamesIn(const QString& folder, int filterIndex) const
{
    // "description|patterns|...": the patterns of entry filterIndex, separated by ';'.
    const QStringList parts = filter_.split(QLatin1Char('|'));
    // The patterns of entry n sit at index 2n-1 after the split. For "Audio|*.wav;*.mp3|All|*.*",
    // index 1 gives "*.wav;*.mp3" and index 2 gives "*.*". Index 0, or one past the last entry,
    // gives no patterns, so nothing is found.
    const int at = 2 * filterIndex - 1;
    const QStringList patterns =
        at >= 1 && at < parts.size() ? parts[at].split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList();
    QList<QRegularExpression> matchers;
    // Each pattern is trimmed and then matched case-insensitively.
    for (const QString& pattern : patterns)
        matchers.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                           QRegularExpression::CaseInsensitiveOption));
    QStringList found;
    for (const QString& path : core::files::entryPaths(folder)) {
        const QString name = core::paths::fileName(path);
        // Hidden files the dialog does not list, whatever their names.
        if (!core::fileNames::hasForeignBytes(name) || name.startsWith(QLatin1Char('.')) ||
            !core::files::factsOf(path).isFile)
            continue;
        // Matched on the name as it is shown: a regular expression takes only valid UTF-16.
        const QString shown = core::fileNames::shown(name);
        if (std::any_of(matchers.cbegin(), matchers.cend(),
                        [&](const QRegularExpression& m) { return m.match(shown).hasMatch(); }))
            found.append(path);
    }
    return found;
}

} // namespace tf::project
