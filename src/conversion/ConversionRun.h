#pragma once

#include "codec/EncoderSettings.h"
#include "conversion/ConversionKind.h"
#include "core/Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace tf {
namespace state {
struct AppState;
class MainControls;
} // namespace state
namespace project {
class ProjectList;
}
namespace platform {
class MessageBoxes;
}
} // namespace tf

namespace tf::conversion {

class ConversionJob;

// A conversion run over the selected entries, of the kind it is given (encoding, decoding):
// the refusal while an MP3 file plays, the walk over the entries selected at the start with
// the skips by selection, extension and existence at each file's turn, the disabling and
// restoring of the list and buttons, the kind's progress text and its error message (its
// details name the file and the reason).
//
// Each file is written by the run's component into an unnamed file in the target folder,
// checked, and only then named; a failure drops it, so no partial output is ever left and an
// existing file of that name survives.
//
// The files are shown one after the other, but while one is shown the files after it are
// already converted on the other processors, each by a component of its own (a job), into an
// output that is named only when its turn has come and it has been checked. A job done ahead
// stands for its file's turn only while its input is the same file (device, inode, size and
// modification time) and was made with the settings its turn reads; one that failed is done again to
// fail at its turn. Whatever was done ahead of a failure or of the program's end is dropped
// without a trace, so the outputs are those of one file after the other.
//
// The progress of the shown file reaches the status band at most once a display frame.
class ConversionRun : public QObject
{
    Q_OBJECT
public:
    ConversionRun(ConversionKind kind, state::AppState& state, state::MainControls& controls,
                  project::ProjectList& list, platform::MessageBoxes& messages, QObject* parent = nullptr);
    ~ConversionRun() override;

    const ConversionKind& kind() const { return kind_; }

    // Runs over the selected entries; returns when the run is over. Does nothing while an MP3
    // file plays, when there is no current entry, or while this run is already running (a
    // second start from the menu during a run).
    void run();
    bool isRunning() const { return running_; }
    // Why the last run ended in its error message, "<file>: <reason>" ("" when it did not); the
    // message shows it as its details.
    QString lastFailure() const { return lastFailure_; }
    // The shown file's component is at work.
    bool fileInWork() const;

    // How many files are converted at once, the shown one included; 1 converts one after the
    // other. By default filesAtOnceOnThisMachine().
    int filesAtOnce() const { return filesAtOnce_; }
    void setFilesAtOnce(int files);
    // The least time between two progress displays of the shown file.
    static constexpr int kDisplayIntervalMs = 25;

signals:
    // The end of the file being converted, once per file, with its outcome.
    void fileEnded(const tf::core::Result<>& result);

protected:
    // How the settings are read.
    enum class SettingsRead
    {
        ForTurn, // for the file whose turn it is: what a read finds missing is stored as its default
        Ahead,   // for the files after it: a look only
    };
    // What a file converts with if its turn came now; a failure ends the run at a turn, and
    // leaves the files ahead to their turns. None by default.
    using SettingsNow = core::Result<core::Failure, codec::EncoderSettings>;
    virtual SettingsNow settingsNow(SettingsRead read);

private:
    struct Entry
    {
        int index;
        QString text;
    };
    // A file after the one whose turn it is, as its turn would convert it now.
    struct FileAhead
    {
        int position; // in the run, 0 for its first selected entry
        QString input;
        QString target;
    };
    // The next files after the current one that nothing was done ahead for yet, at most
    // wanted, that the run would convert if their turn came now; the walk ends before a file
    // that would end the run and before one that reads what an earlier file of the run writes.
    QList<FileAhead> filesAhead(int wanted) const;
    QList<Entry> selectedEntries() const;
    // What the entry's turn does: skip it (also when it is no longer selected), convert it,
    // or end the run.
    ConversionTarget examine(const Entry& entry) const;
    core::Result<> convertEntry(const Entry& entry);
    core::Result<> convertFile(const QString& input, const QString& target);
    // Waits, processing window events, for the file's end; nothing when the program quits.
    std::optional<core::Result<>> waitForFileEnd();
    void restore();

    // The most files done ahead and kept for their turn.
    static constexpr int kMostFilesAhead = 32;

    // A job of the run's kind for input into target with settings, its progress and end
    // followed.
    std::unique_ptr<ConversionJob> makeJob(const QString& input, const QString& target,
                                           const codec::EncoderSettings& settings);
    // Starts the file whose turn it is, with what was done ahead for it where that can stand
    // for it. A failure: nothing was started.
    core::Result<> startFile(const QString& input, const QString& target);
    // The job done ahead for the file whose turn it is, if it can stand for converting it now.
    std::unique_ptr<ConversionJob> takeJobAhead();
    // Starts files after the shown one on the processors left.
    void workAhead();
    void jobProgress(ConversionJob* job);
    void jobEnded(ConversionJob* job);
    // Shows the file whose turn it is from the progress made so far.
    void showJob();
    // The shown file's progress at count, now, and no later display before the interval is over.
    void showProgress(qint32 count);
    void displayIntervalOver();
    // The shown job's end: its last progress shown, the display hidden and reset, Play to
    // Decode enabled, the file's end reported.
    void componentEnded(const tf::core::Result<>& result);
    // The shown job and everything done ahead are dropped.
    void dropJobs();

    ConversionKind kind_;
    state::MainControls& controls_;
    state::AppState& state_;
    project::ProjectList& list_;
    platform::MessageBoxes& messages_;
    bool running_ = false;
    QList<Entry> entries_; // selected at the start of the run
    int position_ = 0;
    QString lastFailure_;
    int filesAtOnce_;
    std::unique_ptr<ConversionJob> shown_;
    std::map<int, std::unique_ptr<ConversionJob>> ahead_; // by position
    QTimer displayInterval_;     // runs from a progress display until the next may come
    bool progressWaits_ = false; // progress came during the interval
};

} // namespace tf::conversion
