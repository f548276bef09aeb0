#pragma once

#include "codec/EncoderSettings.h"
#include "conversion/ConversionJob.h"
#include "conversion/ConversionKind.h"
#include "conversion/ConversionTarget.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>

class QSocketNotifier;

namespace tf::cli {

class Console;
class InputCollector;
class StopSignals;

// Converts a batch of entries on several processors, each file by a job of its own, of the
// kind of conversion the window's runs convert with (see conversion::ConversionKind): the
// entries the runs skip are reported skipped, an output that would replace one of the batch's
// inputs (or another file's output) refuses the whole batch before anything starts, and each
// output is checked and named only when complete. A failed file does not end the batch;
// SIGINT, SIGTERM or SIGHUP stops every job, leaving nothing of the unfinished ones.
//
// The entries are taken as they come (InputCollector): those of the arguments are known at the
// start, a list's names as they arrive, one more whenever a job has room, so that an endless
// list is converted in bounded memory. A listed name's output that would replace an input or
// an output of the batch so far fails that entry alone, since the batch has started.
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
        bool force = false; // an existing output the user may not write is replaced
        bool dryRun = false;
        QString command;               // "encode", "decode": the records' command
        bool toStandardOutput = false; // the output is written to standard output
        QString streamEntry;           // the entry read as a stream ("-", a pipe), "" for none
        QString streamName;            // how a reason names it ("standard input")
        QString streamPath;            // where it is read, once read whole
    };

    BatchDriver(Console& console, StopSignals& stop, conversion::ConversionKind kind, Options options);
    ~BatchDriver() override;

    // Converts the entries of inputs; returns the exit code: 0 all done, 1 a file failed or was
    // missing (or a list or a listed name could not be taken), 2 refused before the start,
    // 128 + the signal when stopped, 141 when the reader of standard output has gone.
    int run(InputCollector& inputs);

signals:
    // The batch has ended or was stopped.
    void over();

private:
    struct Running
    {
        qint64 number; // the entry's place in the batch
        QString input;
        std::unique_ptr<conversion::ConversionJob> job;
    };
    enum class Outcome
    {
        Done,
        Skipped, // of the type the conversion does not take, or its output is kept
        LeftOut, // an address: skipped, and told on standard error
        Failed,  // missing, refused or failed: told on standard error
    };
    // How an entry ended, to be shown in its turn. replaces: a dry run's output would replace
    // an existing file; notes: what the conversion met (the record's "note", and a note on
    // standard error).
    struct Report
    {
        Outcome outcome;
        QString input;
        QString output;
        QString reason;
        bool replaces = false;
        QStringList notes = {};
    };
    // Entries ended after one still at work that wait to be shown, at most.
    static constexpr std::size_t kMostWaiting = 256;
    // What converting an entry comes to, by the kind's rules (a stream's output unnamed).
    conversion::ConversionTarget examine(const QString& entry) const;
    // A line for the outputs of the arguments' entries that would replace an input or each
    // other; "" when none does.
    QString collision(const QStringList& entries) const;
    // Why a listed entry's output would replace an input or an output of the batch so far;
    // "" when it would not.
    QString clash(const QString& input, const conversion::ConversionTarget& target) const;
    // Keeps an entry converted in the batch's inputs and outputs.
    void remember(const QString& input, const conversion::ConversionTarget& target);
    // Takes entries while jobs have room, until the inputs have ended or must be waited for.
    void pump();
    void pumpLater();
    // One entry: reported at once (skipped, failed, a dry run's plan) or its job started.
    void take(const QString& input, bool listed);
    void finish(conversion::ConversionJob* job, const core::Result<>& result);
    // The batch is over once the inputs have ended and no job runs.
    void endWhenDone();
    // The path entry is read from.
    QString inputPath(const QString& entry) const;
    // The end of entry number: counted now, shown once every entry before it has been shown.
    void settle(qint64 number, Report report);
    // One entry's end: its line or record, and a failure's message on standard error.
    void show(const Report& report);
    // After a stop: the ends that wait for an entry that will not end.
    void showWaiting();
    // The text summary and the JSON summary record.
    void summarise(bool stopped);
    void showProgress();
    // Stops every job (a stop signal, or the reader of standard output has gone).
    void stopAll();

    Console& console_;
    StopSignals& stop_;
    conversion::ConversionKind kind_;
    Options options_;
    QString streamTarget_; // the unnamed output of a stream
    InputCollector* inputs_ = nullptr;
    std::unique_ptr<QSocketNotifier> listWait_; // a list that has nothing to read yet
    bool pumpQueued_ = false;
    bool inputsEnded_ = false;
    QSet<QString> seen_;         // the entries taken: existing files by their canonical path
    QSet<QString> knownInputs_;  // the canonical paths of the files converted
    QSet<QString> knownOutputs_; // the files their outputs replace
    std::map<conversion::ConversionJob*, Running> running_;
    qint64 nextNumber_ = 0;            // the place of the next entry taken
    qint64 nextShown_ = 0;             // the place of the next entry shown
    std::map<qint64, Report> waiting_; // ended, not yet shown
    int taken_ = 0;
    int converted_ = 0;
    int skipped_ = 0;
    int failed_ = 0;
    bool listProblem_ = false; // a list or a listed name gave no entries
    qint64 doneMs_ = 0;        // audio length of the files ended
    qint64 knownMs_ = 0;       // audio length of the files prepared
    int known_ = 0;
    QElapsedTimer clock_;
    QTimer bar_;
    bool over_ = false;
    bool brokenPipe_ = false;
};

} // namespace tf::cli
