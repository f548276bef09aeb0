#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace tf::cli {

// Where the tool's words go: results on standard output (a line of text each, or one JSON
// object a line with --json), messages and the progress bar on standard error. The bar is
// drawn only when standard error is a terminal, on one line that each result or message
// first clears, cut to the terminal's width. --quiet keeps back everything but failures and
// errors; a problem with an input is told on standard error, --quiet or not.
class Console
{
public:
    Console(std::FILE* out = stdout, std::FILE* err = stderr);

    void setJson(bool json) { json_ = json; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool json() const { return json_; }
    bool quiet() const { return quiet_; }
    // Standard output carries audio: the results go to standard error instead.
    void sendResultsToErrorStream();

    // Text as it is on standard output (a help text, the genre table).
    void print(const QString& text);
    // A result line on standard output; with --quiet only a failure shows.
    void result(const QString& line, bool failure = false);
    // A JSON object on a line of its own on standard output.
    void object(const QJsonObject& object);
    // A message on standard error (errors always, others not with --quiet).
    void error(const QString& text);
    void note(const QString& text);
    // An input that is missing, refused or failed: a message on standard error, always; and
    // the result line on standard output as well where that is not the same file or terminal
    // (which shows it once).
    void problem(const QString& message, const QString& resultLine);
    // The same with --json: the record on standard output, and the message on standard error
    // where that is not the same file or terminal (where the record names the file).
    void problem(const QString& message, const QJsonObject& record);
    // The progress line on standard error, redrawn in place; nothing unless it is a terminal.
    void progress(const QString& text);
    void clearProgress();
    bool showsProgress() const { return terminal_ && !quiet_; }

    // The system's error number of the first write to standard output that failed, 0 while
    // none has.
    int outputError() const { return outputError_; }
    // The reader of standard output has gone (a closed pipe): the work ends without a word.
    bool readerGone() const;
    // The exit status of a command that would end with code, after what became of standard
    // output: kReaderGoneExit without a word when its reader has gone; when it could not be
    // written, 1 (or a higher code) with the system's reason on standard error, after
    // "program: ".
    int endWith(int code, const QString& program);

    // The exit status after the reader of standard output has gone, as a shell reports SIGPIPE.
    static constexpr int kReaderGoneExit = 141;

    // A path as the user wrote it, fit for a line of text: its own bytes, with a byte that is
    // not UTF-8, a line break, a tab or another control character written as an escape (\xHH,
    // \n, \t), so that one result stays one line.
    static QString shown(const QString& path);

    // The columns of the terminal on descriptor fd, 0 when it is none.
    static int terminalColumns(int fd);

private:
    void write(std::FILE* stream, const QByteArray& bytes);

    std::FILE* out_;
    std::FILE* err_;
    bool json_ = false;
    bool quiet_ = false;
    bool terminal_ = false;
    bool barShown_ = false;
    bool outIsErr_ = false; // standard output and standard error are the same file or terminal
    int outputError_ = 0;
};

} // namespace tf::cli
