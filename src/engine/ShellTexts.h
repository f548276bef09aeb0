/*
 * Holds the user-visible strings of the window shell: program title, help and web-link texts, tray
 * menu entries and toolbar tooltips. Each is an inline const QString, so every translation unit
 * shares one object, built during static initialisation. The title and the help-missing text are
 * put together from string-literal macros defined elsewhere. The help and link strings hold the
 * same values as tf::engine::texts, but they are separate objects in another namespace.
 */
#pragma once

#include "core/ProgramIdentity.h"

#include <QString>

// Fixed texts of the help command, the web links, the tray icon and the toolbar.
namespace tf::shell::texts {

inline const QString kProgramTitle = QStringLiteral(TUNEFOLD_PROGRAM_TITLE);

// Help and web links
inline const QString kHelpFileName = QStringLiteral("Tunefold.html");
inline const QString kHelpMissing =
    QStringLiteral("The Kaltun Help-file couldn´t be found. Please reinstall " TUNEFOLD_PRODUCT_NAME ".");
inline const QString kHomePageAddress = QStringLiteral("https://www.kaltun.de/");
inline const QString kProductsPageAddress = QStringLiteral("https://www.kaltun.de/products.shtml");

// Tray menu
inline const QString kTrayBack = QStringLiteral("Back to the Tavrel");
inline const QString kTrayCancel = QStringLiteral("Cancel");
inline const QString kTrayExit = QStringLiteral("Exit");

// Toolbar tooltips
inline const QString kTipNewProject = QStringLiteral("Create new project");
inline const QString kTipOpenProject = QStringLiteral("Open project");
inline const QString kTipSaveProject = QStringLiteral("Save project");
inline const QString kTipAddFiles = QStringLiteral("Add files");
inline const QString kTipRemoveFiles = QStringLiteral("Remove files from project");
inline const QString kTipMp3Information = QStringLiteral("MP3 Information");
inline const QString kTipHelp = QStringLiteral("Help");
inline const QString kTipUndo = QStringLiteral("Rückgängig");
inline const QString kTipRedo = QStringLiteral("Wiederherstellen");

} // namespace tf::shell::texts
