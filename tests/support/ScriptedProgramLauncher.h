#pragma once

#include "platform/ProgramLauncher.h"

#include <QList>

namespace tf::platform {

// Test double: records every start and answers with the result set by the test (started,
// unless fail() was called). An empty program never starts.
class ScriptedProgramLauncher : public ProgramLauncher
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
    };

    core::Result<> start(const QString& program, const QStringList& arguments) override
    {
        starts_.append({program, arguments});
        if (program.isEmpty())
            return core::Result<>::failure(QStringLiteral("No program to start"));
        if (!error_.isEmpty())
            return core::Result<>::failure(error_);
        return {};
    }

    void fail(const QString& error) { error_ = error; }
    const QList<Started>& starts() const { return starts_; }

private:
    QList<Started> starts_;
    QString error_;
};

} // namespace tf::platform
