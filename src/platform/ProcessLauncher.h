#pragma once

#include "platform/ProgramLauncher.h"

namespace tf::platform {

// The real launcher: QProcess::startDetached, which runs no shell.
class ProcessLauncher : public ProgramLauncher
{
public:
    core::Result<> start(const QString& program, const QStringList& arguments) override;
};

} // namespace tf::platform
