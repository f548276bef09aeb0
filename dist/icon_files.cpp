// Writes the program's icon files for the desktop's icon theme:
//   <folder>/<n>x<n>/apps/<name>.png for each icon size, and <folder>/scalable/apps/<name>.svg.
// Usage: tunefold_icon_files <folder> <name>

#include "core/ProgramIdentity.h"
#include "windows/picture/ProgramPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>

namespace {

// For size 48 this writes "<folder>/48x48/apps/<name>.png", creating the folders first; it fails
// if either the folders or the PNG cannot be made.
bool writePng(const QDir& root, const QString& name, int size)
{
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    return root.mkpath(folder) &&
           tf::windows::ProgramPicture::image(size).save(
               root.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png")), "PNG");
}

bool writeSvg(const QDir& root, const QString& name)
{
    // Size and view box are both 256 units, so painting into the 0 to 256 square fills the whole
    // picture.
    constexpr int kSize = 256;
    const QString folder = QStringLiteral("scalable/apps");
    if (!root.mkpath(folder))
        return false;
    QSvgGenerator svg;
    svg.setFileName(root.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".svg")));
    svg.setSize(QSize(kSize, kSize));
    svg.setViewBox(QRect(0, 0, kSize, kSize));
    svg.setTitle(QStringLiteral(TUNEFOLD_PRODUCT_NAME));
    svg.setDescription(QStringLiteral("A note on a staff"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    tf::windows::ProgramPicture::paint(painter, QRectF(0, 0, kSize, kSize));
    // The result of ending the painter is returned as the result of writing the file.
    return painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments();
    // Exactly two arguments after the program name are needed; anything else exits with 2.
    if (args.size() != 3) {
        err << "usage: tunefold_icon_files <folder> <name>\n";
        return 2;
    }
    const QDir root(args[1]);
    const QString& name = args[2];
    // Stops at the first size that cannot be written and exits with 1, before the scalable icon is
    // made.
    for (int size : tf::windows::ProgramPicture::kIconSizes) {
        if (!writePng(root, name, size)) {
            err << "cannot write the " << size << " px icon below " << root.path() << '\n';
            return 1;
        }
    }
    if (!writeSvg(root, name)) {
        err << "cannot write the scalable icon below " << root.path() << '\n';
        return 1;
    }
    return 0;
}
