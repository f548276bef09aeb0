#pragma once

#include "platform/FileDialog.h"

#include <QString>
#include <QtGlobal>

namespace tf::project {

// The one file dialog that the add, open and save commands share. Whatever a command sets
// (file name, flags, filter, filter index, title, cancel behaviour) stays for the next use;
// the filter index the user ends with is kept too.
//
// After a dialog closes, fileName() holds the result as the commands take it apart: the full
// path of the one chosen file, or, for several files, the folder followed by the names, each
// separated by QChar(0). A cancel leaves fileName() empty.
class CommonDialog
{
public:
    // Option flags (only the multiple-selection flag changes what the dialog does here)
    static constexpr quint32 kOverwritePrompt = 0x2;
    static constexpr quint32 kHideReadOnly = 0x4;
    static constexpr quint32 kAllowMultiSelect = 0x200;
    static constexpr quint32 kExplorer = 0x80000;
    static constexpr quint32 kLongNames = 0x200000;

    enum class Outcome
    {
        Chosen,
        Cancelled,        // cancel with cancelError() off: an empty file name
        CancelledAsError, // cancel with cancelError() on: the caller's error path
    };

    explicit CommonDialog(platform::FileDialog& dialog);

    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    quint32 flags() const { return flags_; }
    void setFlags(quint32 flags) { flags_ = flags; }
    QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; } // "description|patterns|..."
    int filterIndex() const { return filterIndex_; }            // from 1
    void setFilterIndex(int index) { filterIndex_ = index; }
    QString dialogTitle() const { return title_; }
    void setDialogTitle(const QString& title) { title_ = title; }
    bool cancelError() const { return cancelError_; }
    void setCancelError(bool on) { cancelError_ = on; }

    Outcome showOpen();
    Outcome showSave();

    // The fileName() form of a list of chosen paths of one folder.
    static QString joinSelection(const QStringList& paths);

private:
    Outcome show(platform::FileDialogRequest::Kind kind);

    platform::FileDialog& dialog_;
    QString fileName_;
    quint32 flags_ = 0;
    QString filter_;
    int filterIndex_ = 1;
    QString title_;
    bool cancelError_ = false;
};

} // namespace tf::project
