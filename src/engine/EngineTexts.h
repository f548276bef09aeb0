#pragma once

#include "core/ProgramIdentity.h"

#include <QString>

// Fixed texts of the help command and the web links.
namespace tf::engine::texts {

inline const QString kHelpFileName = QStringLiteral("Tunefold.html");
inline const QString kHelpMissing =
    QStringLiteral("The Kaltun Help-file couldn´t be found. Please reinstall " TUNEFOLD_PRODUCT_NAME ".");
inline const QString kHomePageAddress = QStringLiteral("https://www.kaltun.de/");
inline const QString kProductsPageAddress = QStringLiteral("https://www.kaltun.de/products.shtml");

} // namespace tf::engine::texts
