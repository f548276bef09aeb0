#pragma once

#include <QString>
#include <QStringList>

namespace tf::platform {

// What a file dialog is shown with. fileName is where it starts: a file opens its folder with
// its name filled in, a folder opens that folder with no name, empty leaves both to the dialog.
// filter uses the "description|patterns|description|patterns" form (patterns separated by ';');
// filterIndex counts from 1. multiSelect lets an open dialog return several files. folder is
// written back: the folder the dialog showed when it closed (empty when it cannot tell).
struct FileDialogRequest
{
    enum class Kind
    {
        Open,
        Save
    };
    Kind kind = Kind::Open;
    QString title;
    QString fileName;
    QString filter;
    int filterIndex = 1;
    bool multiSelect = false;
    QString folder;
};

// The file dialog. Returns the chosen names: one full path, several full paths of one
// folder for a multiple selection (in the order chosen), or an empty list on cancel.
// The filter index the user ended with is written back into the request.
class FileDialog
{
public:
    virtual ~FileDialog() = default;
    virtual QStringList exec(FileDialogRequest& request) = 0;
};

} // namespace tf::platform
