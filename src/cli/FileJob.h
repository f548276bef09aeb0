#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tf {
class AtomicOutput;
}

namespace tf::cli {

// One file of a batch, converted by a component of its own into an unnamed output that the
// batch checks and names once the job has ended: prepare(), then start(); progress() now and
// then, ended() exactly once after start(), queued. Destroying the job stops the component
// and drops what it wrote.
class FileJob : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the output and reads the input; a failure says why, and nothing was started.
    virtual Result<> prepare() = 0;
    virtual void start() = 0;
    // The input's audio length in milliseconds, and the share of it done (0..1); valid from
    // prepare() on.
    virtual qint64 lengthMs() const = 0;
    virtual double done() const = 0;
    // Checks the complete output, readable at content, against the input.
    virtual Result<> verify(const QString& content) = 0;
    // The output, to be checked and named once the job has ended.
    virtual AtomicOutput& output() = 0;

signals:
    void progress();
    void ended(const tf::Result<>& result);
};

} // namespace tf::cli
