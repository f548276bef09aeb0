#pragma once

#include "core/ProgramIdentity.h"

#include <QString>

// The fixed texts of the tag component, the MPEG header labels and the MP3 information command.
namespace tf::tags::texts {

// U+00B4 (acute accent) stands where an apostrophe would.
inline const QString kPlayingWarning = QStringLiteral(
    TUNEFOLD_PROGRAM_TITLE " can\u00B4t edit the Tag of a Mpeg-File, until it isn\u00B4t in the playmode. "
                           "Please stop the file first, before trying to access it\u00B4s Tag.");

// Reasons reported by the component; the system's own reason follows the ones ending in ": ".
inline const QString kNoFileOpen = QStringLiteral("No file is open.");
inline const QString kCannotOpenForWriting = QStringLiteral("The file cannot be opened for writing: ");
inline const QString kNotARegularFile = QStringLiteral("The path does not name a regular file.");
inline const QString kCannotRead = QStringLiteral("The file cannot be read: ");
inline const QString kCannotWrite = QStringLiteral("The tag cannot be written: ");
inline const QString kCannotRemove = QStringLiteral("The tag cannot be removed: ");
inline const QString kFileReplaced =
    QStringLiteral("The file has been replaced since it was read; open it again to edit its tag.");
inline const QString kFileChanged =
    QStringLiteral("The file has been changed since it was read; open it again to edit its tag.");
inline const QString kNotMpegAudio = QStringLiteral("The file holds no MPEG audio.");
// A text field that holds a character the tag cannot: the field's name, then why.
inline const QString kTextNotHeld = QStringLiteral("%1: %2.");

// The tag's fields by name, as the refusals and the screen reader name them.
inline const QString kArtistField = QStringLiteral("Artist");
inline const QString kTitleField = QStringLiteral("Title");
inline const QString kAlbumField = QStringLiteral("Album");
inline const QString kCommentField = QStringLiteral("Comment");
inline const QString kGenreField = QStringLiteral("Genre");
inline const QString kYearField = QStringLiteral("Year");

// The header labels' captions.
inline const QString kLayer = QStringLiteral("Layer:");
inline const QString kFrequency = QStringLiteral("Frequency:");
inline const QString kOriginal = QStringLiteral("Original:");
inline const QString kCopyright = QStringLiteral("Copyright:");
inline const QString kErrorProtect = QStringLiteral("ErrorProtect:");
inline const QString kBitrate = QStringLiteral("Bitrate:");

// Pieces of the header labels once a file is read.
inline const QString kYes = QStringLiteral("Yes");
inline const QString kNo = QStringLiteral("No");
inline const QString kKhzOnLoad = QStringLiteral(" Khz");
inline const QString kKhzAfterSave = QStringLiteral(" khz");
inline const QString kKbitsOnLoad = QStringLiteral(" kbits/sec");
inline const QString kBitAfterSave = QStringLiteral(" bit");

} // namespace tf::tags::texts
