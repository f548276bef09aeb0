#pragma once

#include "core/ProgramIdentity.h"

// The tag editor's fixed texts. Kept as UTF-8 literals; wrap with QString::fromUtf8 or
// QLatin1String (ASCII ones) where used.
namespace tf::tags::texts {

inline constexpr char kWindowCaption[] = TUNEFOLD_PRODUCT_NAME " - Mpeg Tag Editor v" TUNEFOLD_VERSION;
inline constexpr char kEditorBoxTitle[] = TUNEFOLD_PRODUCT_NAME " - Mpeg Tag Editor";
inline constexpr char kProgramBoxTitle[] = TUNEFOLD_PROGRAM_TITLE;
inline constexpr char kDeleteBoxTitle[] = "Delete Mpeg-Tag";

// U+00B4 (acute accent) stands where an apostrophe would.
inline constexpr char kPlayingWarning[] =
    TUNEFOLD_PROGRAM_TITLE " can\u00B4t edit the Tag of a Mpeg-File, until it isn\u00B4t in the playmode. "
                           "Please stop the file first, before trying to access it\u00B4s Tag.";
inline constexpr char kSaved[] = "The Mpeg Tag has been successful saved.";
inline constexpr char kConfirmDelete[] = "Do you really want to delete the Mpeg Tag?";
inline constexpr char kSaveFailed[] = "The Mpeg Tag could not be saved.";
inline constexpr char kRemoveFailed[] = "The Mpeg Tag could not be deleted.";

// Reasons reported by the component; the system's own reason follows the ones ending in ": ".
inline constexpr char kNoFileOpen[] = "No file is open.";
inline constexpr char kCannotOpenForWriting[] = "The file cannot be opened for writing: ";
inline constexpr char kNotARegularFile[] = "The path does not name a regular file.";
inline constexpr char kCannotRead[] = "The file cannot be read: ";
inline constexpr char kCannotWrite[] = "The tag cannot be written: ";
inline constexpr char kCannotRemove[] = "The tag cannot be removed: ";

// Design captions of the controls.
inline constexpr char kRemoveButton[] = "Remove Tag";
inline constexpr char kSaveButton[] = "Save Tag";
inline constexpr char kFrameCaption[] = "Mpeg Info:";
inline constexpr char kLayer[] = "Layer:";
inline constexpr char kFrequency[] = "Frequency:";
inline constexpr char kOriginal[] = "Original:";
inline constexpr char kCopyright[] = "Copyright:";
inline constexpr char kErrorProtect[] = "ErrorProtect:";
inline constexpr char kBitrate[] = "Bitrate:";
inline constexpr char kArtist[] = "Artist:";
inline constexpr char kTitle[] = "Title:";
inline constexpr char kAlbum[] = "Album:";
inline constexpr char kComment[] = "Comment:";
inline constexpr char kGenre[] = "Genre:";
inline constexpr char kYear[] = "Year:";

// Pieces of the header labels once a file is read.
inline constexpr char kYes[] = "Yes";
inline constexpr char kNo[] = "No";
inline constexpr char kKhzOnLoad[] = " Khz";
inline constexpr char kKhzAfterSave[] = " khz";
inline constexpr char kKbitsOnLoad[] = " kbits/sec";
inline constexpr char kBitAfterSave[] = " bit";

} // namespace tf::tags::texts
