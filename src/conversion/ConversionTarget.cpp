/*
 * Decides at each file's turn whether an input path is skipped, converted or ends the run, and
 * where its output goes: the input's stem plus the output extension, beside the input or in the
 * given folder. The checks run in order: skipped extension, existence (hidden regular files pass
 * only when the caller converts them), output naming the input, output naming a folder. sameFile
 * and replacedFile resolve paths canonically, so links are seen through. The factories carry
 * reasons the caller settled itself.
 */
#include "conversion/ConversionTarget.h"

#include "core/FileAccess.h"
#include "core/FilePaths.h"

#include <QDir>
#include <QFileInfo>

namespace tf::conversion {

ConversionTarget::ConversionTarget(Kind kind, QString output, QString reason)
    : kind_(kind), output_(std::move(output)), reason_(std::move(reason))
{
}

QString ConversionTarget::withoutExtension(const QString& input)
{
    // nameStart is 0 when there is no slash, since lastIndexOf gives -1. For "dir/a.b/song"
    // nameStart is 8 and the last dot is at 5, so a dot in a folder name is no extension and the
    // path is kept whole.
    const qsizetype nameStart = input.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = input.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name begins no extension.
    return dot > nameStart ? input.left(dot) : input;
}

ConversionTarget ConversionTarget::examine(const QString& input, const QString& skippedExtension,
                                           const QString& outputExtension, const QString& outputFolder,
                                           HiddenFiles hidden)
{
    // Only the input's extension is lowered, so skippedExtension must be given in lower case; with
    // "wav", "SONG.WAV" is skipped.
    if (core::paths::extension(input).toLower() == skippedExtension)
        return {Kind::Skip, QString(),
                QStringLiteral("a .%1 file is not converted here").arg(skippedExtension)};
    // A dot-named regular file converted by request bypasses the fileExists check that every other
    // entry must pass.
    const bool hiddenFile = hidden == HiddenFiles::Converted &&
                            core::paths::fileName(input).startsWith(QLatin1Char('.')) &&
                            core::files::factsOf(input).isFile;
    if (!hiddenFile && !core::paths::fileExists(input)) {
        const core::files::FileFacts facts = core::files::factsOf(input);
        // The reason is picked in order: a folder, then an existing dot-named entry, then any
        // other existing entry, else a missing one. An existing "/tmp/.x" skipped by the window's
        // rules reads "a hidden file".
        const char* why = facts.isDir ? "a folder, not a file"
                          : facts.exists && core::paths::fileName(input).startsWith(QLatin1Char('.'))
                              ? "a hidden file"
                          : facts.exists ? "not a regular file"
                                         : "no such file";
        return {Kind::Skip, QString(), QString::fromLatin1(why)};
    }
    const QString stem = withoutExtension(input);
    // "/music/song.mp3" with ".wav" gives "/music/song.wav"; with folder "/out" it gives
    // "/out/song.wav"; "/music/track" gives "/music/track.wav".
    const QString output = outputFolder.isEmpty()
                               ? stem + outputExtension
                               : QDir(outputFolder).filePath(core::paths::fileName(stem) + outputExtension);
    // This is a Fail rather than a Skip, so the run ends instead of overwriting its own input.
    // replacesInput_ lets callers tell this failure from others without reading the reason text.
    if (sameFile(input, output)) {
        ConversionTarget replacing{Kind::Fail, QString(),
                                   QStringLiteral("the output would replace the input")};
        replacing.replacesInput_ = true;
        return replacing;
    }
    if (core::files::factsOf(output).isDir)
        return {Kind::Fail, QString(), QStringLiteral("a folder has the output's name")};
    return {Kind::Convert, output, QString()};
}

ConversionTarget ConversionTarget::skipped(QString reason)
{
    return {Kind::Skip, QString(), std::move(reason)};
}

ConversionTarget ConversionTarget::failed(QString reason)
{
    return {Kind::Fail, QString(), std::move(reason)};
}

ConversionTarget ConversionTarget::convertedInto(QString output)
{
    return {Kind::Convert, std::move(output), QString()};
}

bool ConversionTarget::sameFile(const QString& a, const QString& b)
{
    // Equal text matches without touching the file system, so it holds for files that do not exist
    // yet.
    if (a == b)
        return true;
    const QString canonicalA = core::files::canonicalPath(a);
    // When a has no canonical path the answer is false, even if b has none either.
    return !canonicalA.isEmpty() && canonicalA == core::files::canonicalPath(b);
}

QString ConversionTarget::replacedFile(const QString& output)
{
    const QFileInfo info(output);
    // Only the folder is resolved and the name is kept, so "/music/link/out.wav", with link
    // leading to "/data", gives "/data/out.wav"; a link named out.wav would be replaced.
    return core::files::canonicalPath(info.absolutePath()) + QLatin1Char('/') + info.fileName();
}

} // namespace tf::conversion
