#include "cli/InputCollector.h"

#include "project/ProjectFile.h"
#include "project/ProjectTexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tf::cli {

InputCollector::InputCollector(QString folderExtension, bool recursive, bool nulSeparated, std::FILE* in)
    : folderExtension_(std::move(folderExtension)), recursive_(recursive), nulSeparated_(nulSeparated),
      in_(in)
{
}

bool InputCollector::isProjectFile(const QString& argument)
{
    const QString suffix = QFileInfo(argument).suffix().toLower();
    return suffix == project::texts::kProjectExtension || suffix == project::texts::kPlaylistExtension;
}

core::Result<> InputCollector::add(const QString& argument)
{
    if (argument == QLatin1String("-"))
        return addStandardInput();
    const QFileInfo info(argument);
    if (info.isDir()) {
        addFolder(argument);
        return {};
    }
    if (isProjectFile(argument) && info.exists()) {
        project::ProjectFileContents contents = project::ProjectFile::read(argument);
        if (!contents)
            return core::Result<>::failure(
                QString(contents.reason()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        entries_ += std::move(contents).value();
        return {};
    }
    entries_.append(argument);
    return {};
}

void InputCollector::addFolder(const QString& folder)
{
    QStringList found;
    QDirIterator any(folder, QDir::Files,
                     recursive_ ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (any.hasNext()) {
        const QString path = any.next();
        if (QFileInfo(path).suffix().compare(folderExtension_, Qt::CaseInsensitive) == 0)
            found.append(path);
    }
    std::sort(found.begin(), found.end());
    entries_ += found;
}

core::Result<> InputCollector::addStandardInput()
{
    if (stdinRead_)
        return core::Result<>::failure(QStringLiteral("standard input is named more than once"));
    stdinRead_ = true;
    QFile in;
    if (!in.open(in_, QIODevice::ReadOnly))
        return core::Result<>::failure(QStringLiteral("standard input cannot be read: ") + in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return core::Result<>::failure(QStringLiteral("standard input cannot be read: ") + in.errorString());
    const char separator = nulSeparated_ ? '\0' : '\n';
    QList<QByteArray> lines = bytes.split(separator);
    for (QByteArray& line : lines) {
        if (!nulSeparated_ && line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            entries_.append(QFile::decodeName(line));
    }
    return {};
}

} // namespace tf::cli
