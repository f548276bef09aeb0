#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace tf::cli {

// Where the tool's words go: results on standard output (a line of text each, or one JSON
// object a line with --json), messages and the progress bar on standard error. The bar is
// drawn only when standard error is a terminal, on one line that each result or message
// first clears. --quiet keeps back everything but failures and errors.
class Console
{
public:
    Console(std::FILE* out = stdout, std::FILE* err = stderr);

    void setJson(bool json) { json_ = json; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool json() const { return json_; }
    bool quiet() const { return quiet_; }

    // A result line on standard output; with --quiet only a failure shows.
    void result(const QString& line, bool failure = false);
    // A JSON object on a line of its own on standard output.
    void object(const QJsonObject& object);
    // A message on standard error (errors always, others not with --quiet).
    void error(const QString& text);
    void note(const QString& text);
    // The progress line on standard error, redrawn in place; nothing unless it is a terminal.
    void progress(const QString& text);
    void clearProgress();
    bool showsProgress() const { return terminal_ && !quiet_; }

    // A path as the user wrote it, fit for a line of text: its own bytes, with a line break,
    // a tab or another control character written as an escape (\n, \t, \xNN), so that one
    // result stays one line.
    static QString shown(const QString& path);

private:
    void write(std::FILE* stream, const QByteArray& bytes);

    std::FILE* out_;
    std::FILE* err_;
    bool json_ = false;
    bool quiet_ = false;
    bool terminal_ = false;
    bool barShown_ = false;
};

} // namespace tf::cli
