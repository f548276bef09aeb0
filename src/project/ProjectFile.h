#pragma once

#include "core/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tf::project {

// What went wrong with a project file. The reason in words names the file and the reason,
// ready to be shown as it stands.
enum class ProjectFileFailure
{
    OpenFailed,
    ReadFailed,
    TooLarge,
    WriteFailed,
    EntryHasLineBreak
};

// The entries of a project file that was read, or why it could not be read.
using ProjectFileContents = core::Result<ProjectFileFailure, QStringList>;

// Project files (.klt and .m3u): one entry per line, nothing else.
//
// read() reads the whole file, runs no window events, and returns its lines in file order, each
// line whole (commas, quotes, spaces, '#' lines, empty lines and NUL characters included). Line
// ends may be CR LF, LF or CR; a last line without an end counts too. The bytes are taken as
// UTF-8 (a leading byte order mark is dropped) unless they are not valid UTF-8, in which case
// they are taken as Windows-1252: a file from a system that wrote its own code page. The
// program writes a name that is not valid UTF-8 as the bytes it has on disk, so in such a file
// a line whose Windows-1252 reading names no file while its bytes name one is read as those
// bytes (core::fileNames). On an error no entries are returned (an empty value).
//
// A file whose extension is .m3u or .m3u8 (any letter case) is a playlist, perhaps from another
// player: its lines that begin with '#' (#EXTM3U, #EXTINF:...) are left out, a file:// address
// becomes its local path, and a relative path is taken from the playlist's folder. Empty lines,
// absolute paths and addresses of another scheme (http://, ...: see isAddress()) stay as they
// are, so a list the program saved reads back the same. An .m3u8 playlist is UTF-8 by its name:
// a byte of it that is not UTF-8 is kept as the byte of a file name (core::fileNames), never
// read as Windows-1252.
//
// write() writes every entry as UTF-8 (a name that is not, as its bytes) followed by CR LF (an empty list
// gives 0 bytes; a first entry that starts with U+FEFF is preceded by a byte order mark, as read() drops one)
// into a temporary file in the target folder and renames it into place only when complete, so an existing
// file is either replaced whole or left untouched. Saving over a symbolic link updates the file it names, an
// existing file keeps its permissions, and one that may not be written is refused. An entry holding CR or LF
// cannot be written (it would read back as two entries) and fails the whole write.
class ProjectFile
{
public:
    // Files above this size (or with more lines than kMaxEntries) are refused, not read.
    static constexpr qint64 kMaxBytes = qint64(256) * 1024 * 1024;
    static constexpr qsizetype kMaxEntries = 4'000'000;

    static ProjectFileContents read(const QString& path);
    static core::Result<ProjectFileFailure> write(const QString& path, const QStringList& entries);

    // The parsing and encoding steps, for callers that already hold the bytes.
    static QStringList parse(const QByteArray& bytes);
    static QByteArray encode(const QStringList& entries);
    // The entries of a playlist's lines (see above), relative paths taken from folder.
    static QStringList playlistEntries(const QStringList& lines, const QString& folder);
    // Whether path is a playlist by its extension (.m3u, .m3u8).
    static bool isPlaylist(const QString& path);
    // Whether a playlist's entry is the address of another scheme than file:// (a scheme of a
    // letter and letters, digits, '+', '-' or '.', then "://"): no local file.
    static bool isAddress(const QString& entry);

private:
    // parse(), telling whether the file was taken as Windows-1252.
    static QStringList decodeLines(const QByteArray& bytes, bool& asWindows1252);
    // The lines of data as file names (core::fileNames).
    static QStringList namesOfBytes(QByteArrayView data);
    // The lines of a Windows-1252 file, each that only as its bytes names a file read so.
    static QStringList withNamesAsBytes(const QByteArray& bytes, QStringList lines);
    template <typename Decode> static QStringList splitDecoded(QByteArrayView data, Decode decode);
};

} // namespace tf::project
