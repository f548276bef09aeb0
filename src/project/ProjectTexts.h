#pragma once

#include <QString>

// Fixed texts of the project commands (captions, messages, dialog settings).
namespace tf::project::texts {

// The shared file dialog
inline const QString kInitialDialogTitle = QStringLiteral("Dateien zum Projekt hinzufügen");
inline const QString kAddFilter = QStringLiteral("Audio files (*.mp3;*.wav)|*.mp3;*.wav");
inline const QString kProjectFilter =
    QStringLiteral("Kaltun project files (*.klt)|*.klt|M3U Playlist (*.m3u)|*.m3u");
inline const QString kOpenTitle = QStringLiteral("Open Kaltun project...");
inline const QString kSaveTitle = QStringLiteral("Save Kaltun project...");

// An open dialog's folder holds a file that the dialog cannot list; one line per file
inline const QString kNameNotUtf8 = QStringLiteral("%1: the name is not valid UTF-8: rename it");

// Extensions (lower case) that open and save accept; audio extensions that a drop accepts
inline const QString kProjectExtension = QStringLiteral("klt");
inline const QString kPlaylistExtension = QStringLiteral("m3u");
// A playlist whose lines are UTF-8 by its name; read as an .m3u playlist is
inline const QString kUtf8PlaylistExtension = QStringLiteral("m3u8");
inline const QString kWavExtension = QStringLiteral("wav");
inline const QString kMp3Extension = QStringLiteral("mp3");

// NewProject
inline const QString kNewProjectQuestion =
    QStringLiteral("A new project will be created now. Please save your old project before you create a new "
                   "project. Do you want to create a new project now?");
inline const QString kNewProjectTitle = QStringLiteral("Create new project");

// SaveProject
inline const QString kOverwriteQuestion =
    QStringLiteral("The file ''%1'' does already exist. Should Kaltun overwrite it ?");
inline const QString kOverwriteTitle = QStringLiteral("File does already exist");

// RemoveSelectedFiles
inline const QString kNothingSelected = QStringLiteral("Es wurden keine Dateien zum Löschen ausgewählt.");
inline const QString kNothingSelectedTitle = QStringLiteral("Keine Dateien ausgewählt");

// Project file errors; %1 is the file, %2 the reason
inline const QString kOpenFailed = QStringLiteral("The project file \"%1\" could not be opened.\n%2");
inline const QString kSaveFailed = QStringLiteral("The project file \"%1\" could not be saved.\n%2");
inline const QString kTooLarge = QStringLiteral("The file is too large to be a project file.");
inline const QString kTooManyLines = QStringLiteral("The file holds more lines than a project can take.");
inline const QString kLineBreakInEntry =
    QStringLiteral("Entry %1 contains a line break, which a project file cannot hold.");

} // namespace tf::project::texts
