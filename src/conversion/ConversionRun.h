#pragma once

#include "core/Result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tf {
struct AppState;
class AtomicOutput;
class MainControls;
class ProjectList;
namespace platform {
class MessageBoxes;
}
} // namespace tf

namespace tf::conversion {

// The frame that the encoding and the decoding run share: the refusal while an MP3 file
// plays, the walk over the entries selected at the start with the skips by selection,
// extension and existence at each file's turn, the disabling and restoring of the list and
// buttons, and the error message.
//
// Each file is written by the run's component into an unnamed file in the target folder,
// checked, and only then named; a failure drops it, so no partial output is ever left and an
// existing file of that name survives.
class ConversionRun : public QObject
{
    Q_OBJECT
public:
    // Runs over the selected entries; returns when the run is over. Does nothing while an MP3
    // file plays, when there is no current entry, or while this run is already running (a
    // second start from the menu during a run).
    void run();
    bool isRunning() const { return running_; }
    // Why the last run ended in its error message ("" when it did not).
    QString lastFailure() const { return lastFailure_; }

signals:
    // The end of the file being converted, once per file, with its outcome.
    void fileEnded(const tf::Result<>& result);

protected:
    ConversionRun(AppState& state, MainControls& controls, ProjectList& list,
                  platform::MessageBoxes& messages, QObject* parent);

    virtual QString skippedExtension() const = 0; // small letters, without the dot
    virtual QString outputExtension() const = 0;  // with the dot
    virtual QString failureMessage() const = 0;
    // Starts the run's component on input, writing into output (for the target, to be opened
    // with openOutput()), and shows the progress display (showFileProgress). A run that wrote
    // the file ahead of its turn hands in that output instead. The component's end event comes
    // to componentEnded(). A failure: nothing was started.
    virtual Result<> startFile(const QString& input, std::unique_ptr<AtomicOutput>& output) = 0;
    // Stops the component (the program is quitting).
    virtual void stopFile() = 0;
    // Checks the complete output, readable at content, against input.
    virtual Result<> verify(const QString& input, const QString& content) = 0;
    // The run is over: whatever it did ahead of a file's turn is dropped here.
    virtual void runEnded() {}

    // A file after the one whose turn it is, as its turn would convert it now.
    struct FileAhead
    {
        int position; // in the run, 0 for its first selected entry
        QString input;
        QString target;
    };
    // The next files after the current one, at most limit, that the run would convert if
    // their turn came now; the list ends before a file that would end the run and before one
    // that reads what an earlier file of the run writes.
    QList<FileAhead> filesAhead(int limit) const;
    // The position in the run of the file whose turn it is.
    int position() const { return position_; }

    // Opens output for writing; fails when its folder cannot be written.
    static Result<> openOutput(AtomicOutput& output);
    // The progress display of one file: bar maximum (a total of 0 shows a full bar), visible
    // bar and status text, the command buttons disabled from Add to Decode.
    void showFileProgress(qint32 total);
    // The component's end event: the display hidden and reset, Play to Decode enabled,
    // the file's end reported.
    void componentEnded(const tf::Result<>& result);

    MainControls& controls_;

private:
    struct Entry
    {
        int index;
        QString text;
    };
    // What an entry's turn does: skip it, convert it into target, or end the run with reason.
    struct Turn
    {
        enum class Kind
        {
            Skip,
            Convert,
            Fail,
        };
        Kind kind;
        QString target;
        QString reason;
    };
    QList<Entry> selectedEntries() const;
    Turn examine(const Entry& entry) const;
    Result<> convertEntry(const Entry& entry);
    Result<> convertFile(const QString& input, const QString& target);
    // Waits, processing window events, for the file's end; nothing when the program quits.
    std::optional<Result<>> waitForFileEnd();
    void restore();

    AppState& state_;
    ProjectList& list_;
    platform::MessageBoxes& messages_;
    bool running_ = false;
    QList<Entry> entries_; // selected at the start of the run
    int position_ = 0;
    QString lastFailure_;
};

} // namespace tf::conversion
