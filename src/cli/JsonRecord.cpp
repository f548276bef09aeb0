#include "cli/JsonRecord.h"

#include "core/FileNameBytes.h"

#include <QJsonValue>

namespace tf::cli {

namespace {

// Names in the texts, a reason's too, in their shown form.
QJsonValue textOrNull(const QString& text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Null);
    return core::fileNames::shown(text);
}

} // namespace

QJsonObject JsonRecord::file(const QString& command, const QString& file, const QString& status,
                             const QString& output, const QString& reason)
{
    QJsonObject record{{QStringLiteral("command"), command},
                       {QStringLiteral("file"), core::fileNames::shown(file)},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("output"), textOrNull(output)},
                       {QStringLiteral("reason"), textOrNull(reason)}};
    // A name that is not UTF-8 is shown with escapes that a name of those characters shares:
    // its bytes tell them apart.
    if (core::fileNames::hasForeignBytes(file))
        record.insert(QStringLiteral("file_bytes"),
                      QString::fromLatin1(core::fileNames::toBytes(file).toHex()));
    if (core::fileNames::hasForeignBytes(output))
        record.insert(QStringLiteral("output_bytes"),
                      QString::fromLatin1(core::fileNames::toBytes(output).toHex()));
    return record;
}

QJsonObject JsonRecord::summary(const QString& command, int done, int failed, int skipped)
{
    return QJsonObject{{QStringLiteral("command"), command},
                       {QStringLiteral("summary"), QJsonObject{{QStringLiteral("done"), done},
                                                               {QStringLiteral("failed"), failed},
                                                               {QStringLiteral("skipped"), skipped}}}};
}

} // namespace tf::cli
