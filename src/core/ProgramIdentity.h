#pragma once

// The program's name and version as the two texts the program shows on their own (kProductName,
// kProgramTitle); ProgramName.h has them as string literals.

#include "core/ProgramName.h"

#include <QString>

namespace tf::core {

// The name the program shows: the splash, the main window's banner, the About window.
inline const QString kProductName = QStringLiteral(TUNEFOLD_PRODUCT_NAME);
// The program's title: the main window's caption, the tray icon's tip and the caption of every
// message that has none of its own.
inline const QString kProgramTitle = QStringLiteral(TUNEFOLD_PROGRAM_TITLE);

} // namespace tf::core
