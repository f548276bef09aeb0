#include "app/core/AtomicOutput.h"

namespace tf {

AtomicOutput::AtomicOutput(const QString& target) : target_(target), file_(target) {}

AtomicOutput::~AtomicOutput()
{
    abandon();
}

Result<> AtomicOutput::open()
{
    if (!file_.open(QIODevice::WriteOnly))
        return Result<>::failure(file_.errorString());
    return {};
}

QString AtomicOutput::contentPath()
{
    if (!file_.isOpen() || !file_.flush())
        return QString();
    // The open descriptor reaches the file whether or not it has a name yet.
    return QStringLiteral("/proc/self/fd/") + QString::number(file_.handle());
}

Result<> AtomicOutput::commit()
{
    if (!file_.isOpen())
        return Result<>::failure(QStringLiteral("nothing was written"));
    if (!file_.commit())
        return Result<>::failure(file_.errorString());
    return {};
}

void AtomicOutput::abandon()
{
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit(); // closes without naming anything
    }
}

} // namespace tf
