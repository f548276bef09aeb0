#pragma once

#include "conversion/Outcome.h"

#include <QObject>
#include <QString>

namespace tf {
struct AppState;
class MainControls;
class ProjectList;
namespace platform {
class MessageBoxes;
}
} // namespace tf

namespace tf::conversion {

// The frame that the encoding and the decoding run share: the refusal while an MP3 file
// plays, the walk over the selected entries with the skips by extension and existence, the
// disabling and restoring of the list and buttons, and the error message.
//
// Each file is written to a hidden temporary file in the target folder, checked, and only
// then renamed over the output name; a failure removes the temporary file, so no partial
// output is ever left and an existing file of that name survives.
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

    static const QString kMessageTitle;

protected:
    ConversionRun(AppState& state, MainControls& controls, ProjectList& list,
                  platform::MessageBoxes& messages, QObject* parent);

    enum class FileResult
    {
        Done,
        Failed,
    };

    virtual QString skippedExtension() const = 0; // small letters, without the dot
    virtual QString outputExtension() const = 0;  // with the dot
    virtual QString failureMessage() const = 0;
    // Converts input into temp with the run's component: sets the busy flag, starts the
    // component, shows the progress display (showFileProgress) and waits, processing window
    // events, until the component's end event. On Failed sets reason. temp does not exist on
    // entry.
    virtual FileResult convert(const QString& input, const QString& temp, QString& reason) = 0;
    virtual Outcome verify(const QString& input, const QString& temp) = 0;

    // The progress display of one file: bar maximum (a total of 0 shows a full bar), visible
    // bar and status text, Command2..Command7 disabled in this order.
    void showFileProgress(qint32 total);
    // The components' end events: the display hidden and reset, Command3..Command7 enabled.
    void resetDisplayAfterFile();

    AppState& state_;
    MainControls& controls_;
    ProjectList& list_;

private:
    Outcome convertEntry(const QString& input);
    void restore();

    platform::MessageBoxes& messages_;
    bool running_ = false;
    QString lastFailure_;
};

} // namespace tf::conversion
