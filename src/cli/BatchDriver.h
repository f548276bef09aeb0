#pragma once

#include "codec/EncoderSettings.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionKind.h"
#include "conversion/ConversionTarget.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace tf::cli {

class Console;
class StopSignals;

// Converts a batch of entries on several processors, each file by a job of its own, of the
// kind of conversion the window's runs convert with (see conversion::ConversionKind): the
// entries the runs skip are reported skipped, an output that would replace one of the batch's
// inputs (or another file's output) refuses the whole batch before anything starts, and each
// output is checked and named only when complete. A failed file does not end the batch;
// SIGINT, SIGTERM or SIGHUP stops every job, leaving nothing of the unfinished ones.
//
// A stream (the entry "-", audio on standard input, or the output on standard output) is
// converted by the same kind of job, into an unnamed file whose checked content is then
// written to standard output. A dry run only tells what each entry would come to.
class BatchDriver : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        codec::EncoderSettings settings; // what every file converts with
        QString outputFolder;            // "" beside the inputs
        int jobs = 1;
        bool noClobber = false;
        bool dryRun = false;
        QString command;               // "encode", "decode": the records' command
        bool toStandardOutput = false; // the output is written to standard output
        QString standardInputPath;     // where the entry "-" (audio on standard input) is read
    };

    BatchDriver(Console& console, StopSignals& stop, conversion::ConversionKind kind, Options options);
    ~BatchDriver() override;

    // Converts entries; returns the exit code: 0 all done, 1 a file failed or was missing (or
    // standard output could not be written), 2 refused before the start, 128 + the signal when
    // stopped, 141 when the reader of standard output has gone.
    int run(const QStringList& entries);

signals:
    // The batch has ended or was stopped.
    void over();

private:
    struct Running
    {
        int index;
        std::unique_ptr<conversion::ConversionJob> job;
    };
    // A line for the outputs that would replace an input or each other; "" when none does.
    QString collision() const;
    void startNext();
    void finish(conversion::ConversionJob* job, const core::Result<>& result);
    // The path entry index is read from.
    QString inputPath(int index) const;
    // One entry's end. problem: a missing, refused or failed input, which standard error
    // tells, --quiet or not; replaces: a dry run's output would replace an existing file.
    void report(const QString& status, const QString& input, const QString& output, const QString& reason,
                bool problem = false, bool replaces = false);
    // A dry run: what each entry would come to.
    void reportPlan();
    // The text summary and the JSON summary record.
    void summarise(bool stopped);
    void showProgress();
    // Stops every job (a stop signal, or the reader of standard output has gone).
    void stopAll();

    Console& console_;
    StopSignals& stop_;
    conversion::ConversionKind kind_;
    Options options_;
    QStringList entries_;
    QList<conversion::ConversionTarget> targets_;
    int next_ = 0;
    std::map<conversion::ConversionJob*, Running> running_;
    int converted_ = 0;
    int skipped_ = 0;
    int failed_ = 0;
    int missing_ = 0;
    qint64 doneMs_ = 0;  // audio length of the files ended
    qint64 knownMs_ = 0; // audio length of the files prepared
    int known_ = 0;
    QElapsedTimer clock_;
    QTimer bar_;
    bool over_ = false;
    bool brokenPipe_ = false;
};

} // namespace tf::cli
