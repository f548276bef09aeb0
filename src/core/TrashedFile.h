#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tf::core {

// A file kept in the user's trash as the desktop's file managers keep what they delete (the
// freedesktop.org trash): "files/NAME" holds the file and "info/NAME.trashinfo" the place it
// came from and when, so that a file manager's Restore puts it back. A file on the file system
// of $XDG_DATA_HOME (~/.local/share) goes to $XDG_DATA_HOME/Trash; one on another file system to
// the trash at that file system's top folder: $topdir/.Trash/$uid where an administrator made a
// sticky $topdir/.Trash, else $topdir/.Trash-$uid. Nothing is ever copied: a file that no trash
// on its own file system takes is not kept.
class TrashedFile
{
public:
    // Puts the regular file at path (no link) into the trash. The file keeps its name as well: the
    // trash gets a second name of it (a hard link), so that a rename over the name afterwards
    // leaves no moment in which nothing has that name. Where the file system gives the file no
    // second name (no hard links there, or another user's file that the system's link
    // protection keeps from being linked) it is moved into the trash instead, and its name is
    // free until the caller gives it to another file. Nothing when no trash takes it.
    static std::optional<TrashedFile> put(const QString& path);

    // Takes back what put() did: a moved file goes back to its name (where nothing has taken it
    // meanwhile; otherwise it stays in the trash), and the trash lets go of it.
    void takeBack();

private:
    TrashedFile(QByteArray original, QByteArray inTrash, QByteArray info, bool moved);

    QByteArray original_; // the file's name before
    QByteArray inTrash_;  // its name in the trash's "files"
    QByteArray info_;     // its information file in the trash's "info"
    bool moved_;          // the file has no name outside the trash
};

} // namespace tf::core
