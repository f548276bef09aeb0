#include "conversion/ConversionRun.h"

#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "app/core/ModuleX.h"
#include "platform/MessageBoxes.h"
#include "project/ProjectList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace tf::conversion {

const QString ConversionRun::kMessageTitle = QStringLiteral("Kaltun Tunefold 1.6");

namespace {

// A free name for the temporary output next to the final one, or "" when the folder cannot
// be written. The name is reserved by creating the file and freed again, so that the
// component can create it itself.
QString temporaryOutputName(const QString& output, const QString& extension)
{
    const QFileInfo info(output);
    // Kept short, so that a name near the file system's limit still leaves room for the suffix.
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName().left(64) +
                         QStringLiteral(".tfpart-XXXXXX") + extension);
    probe.setAutoRemove(false);
    if (!probe.open())
        return QString();
    const QString name = probe.fileName();
    probe.close();
    QFile::remove(name);
    return name;
}

bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

ConversionRun::ConversionRun(AppState& state, MainControls& controls, ProjectList& list,
                             platform::MessageBoxes& messages, QObject* parent)
    : QObject(parent), state_(state), controls_(controls), list_(list), messages_(messages)
{
}

void ConversionRun::run()
{
    if (running_ || state_.playback.mp3Playing() || list_.currentIndex() < 0)
        return;
    running_ = true;
    ++state_.activeRuns;
    lastFailure_.clear();
    controls_.setListEnabled(false);

    const int n = list_.count();
    for (int i = 0; i < n; ++i) {
        if (i >= list_.count()) {
            // Entries were removed from the project while a file was converted.
            lastFailure_ = QStringLiteral("the project list changed during the run");
            break;
        }
        if (!list_.isSelected(i))
            continue;
        const QString text = list_.text(i);
        if (ModuleX::GetExtension(text).toLower() == skippedExtension())
            continue;
        if (!ModuleX::FileExists(text))
            continue;
        const Outcome outcome = convertEntry(text);
        if (!outcome.ok) {
            lastFailure_ = text + QStringLiteral(": ") + outcome.reason;
            break;
        }
    }

    if (!lastFailure_.isEmpty())
        messages_.show(failureMessage(), kMessageTitle, platform::MsgIcon::Critical,
                       platform::MsgButtons::Ok);
    running_ = false;
    // A run started from the menu inside another run's wait leaves the controls to the outer
    // run, which is still working on a file.
    if (--state_.activeRuns == 0)
        restore();
}

Outcome ConversionRun::convertEntry(const QString& input)
{
    if (input.size() < 4)
        return Outcome::failure(QStringLiteral("the entry is too short to name an output file"));
    const QString output = input.left(input.size() - 4) + outputExtension();
    if (sameFile(input, output))
        return Outcome::failure(QStringLiteral("the output would replace the input"));
    if (QFileInfo(output).isDir())
        return Outcome::failure(QStringLiteral("a folder has the output's name"));

    const QString temp = temporaryOutputName(output, outputExtension());
    if (temp.isEmpty())
        return Outcome::failure(QStringLiteral("the folder cannot be written"));

    QString reason;
    const FileResult result = convert(input, temp, reason);
    if (result == FileResult::Failed) {
        QFile::remove(temp);
        return Outcome::failure(reason);
    }
    const Outcome checked = verify(input, temp);
    if (!checked.ok) {
        QFile::remove(temp);
        return checked;
    }
    // rename(2) replaces an existing file of that name in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(output).constData()) != 0) {
        QFile::remove(temp);
        return Outcome::failure(QStringLiteral("the output cannot be put in place"));
    }
    return Outcome::success();
}

void ConversionRun::showFileProgress(qint32 total)
{
    // A total of 0 cannot be divided: the bar shows full, the file counts as all done.
    controls_.setProgressMax(total > 0 ? total : 1);
    if (total <= 0)
        controls_.setProgressValue(1);
    controls_.setProgressVisible(true);
    controls_.setLabel3Visible(true);
    for (int n = 2; n <= 7; ++n)
        controls_.setCommandEnabled(n, false);
}

void ConversionRun::resetDisplayAfterFile()
{
    controls_.resetAfterComponentEnd();
}

void ConversionRun::restore()
{
    controls_.setListEnabled(true);
    controls_.setProgressVisible(false);
    controls_.setLabel3Visible(false);
    for (int n = 2; n <= 7; ++n)
        controls_.setCommandEnabled(n, true);
}

} // namespace tf::conversion
