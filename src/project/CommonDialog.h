#pragma once

#include "platform/FileDialog.h"

#include <QString>
#include <QStringList>

namespace tf::project {

// The one file dialog that the add, open and save commands share. Whatever a command sets
// (file name, filter, filter index, title) stays for the next use; the filter index the user
// ends with is kept too. Whether several files may be chosen is given with each use.
//
// After a dialog closes, fileName() is where the next one starts: the chosen file, the folder of
// a multiple selection, or empty after a cancel. After an open dialog, namesOutOfReach() holds
// the files in the folder it showed that match its filter but that it could not list: those
// whose names are not valid UTF-8 (core::fileNames), which the dialog leaves out.
class CommonDialog
{
public:
    explicit CommonDialog(platform::FileDialog& dialog);

    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; } // "description|patterns|..."
    int filterIndex() const { return filterIndex_; }            // from 1
    void setFilterIndex(int index) { filterIndex_ = index; }
    QString dialogTitle() const { return title_; }
    void setDialogTitle(const QString& title) { title_ = title; }

    // The open form letting the user choose several files: their full paths in the order the
    // dialog gives them, or an empty list on cancel.
    QStringList chooseFilesToOpen();
    // The open form for one file: its full path, or empty on cancel.
    QString chooseFileToOpen();
    // The save form: the full path the user gave, or empty on cancel.
    QString chooseFileToSave();

    QStringList namesOutOfReach() const { return namesOutOfReach_; } // full paths, by name

private:
    QStringList show(platform::FileDialogRequest::Kind kind, bool multiSelect);
    // The files in folder whose names are not UTF-8 and match the patterns of the filter entry.
    QStringList foreignNamesIn(const QString& folder, int filterIndex) const;

    platform::FileDialog& dialog_;
    QString fileName_;
    QString filter_;
    int filterIndex_ = 1;
    QString title_;
    QStringList namesOutOfReach_;
};

} // namespace tf::project
