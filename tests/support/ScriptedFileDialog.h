#pragma once

#include "platform/FileDialog.h"

#include <QList>

namespace tf::platform {

// Test double: records each request and answers from a queue (cancel when empty).
class ScriptedFileDialog : public FileDialog
{
public:
    QStringList exec(FileDialogRequest& request) override
    {
        requests_.append(request);
        return answers_.isEmpty() ? QStringList() : answers_.takeFirst();
    }
    void queueAnswer(const QStringList& names) { answers_.append(names); }
    const QList<FileDialogRequest>& requests() const { return requests_; }

private:
    QList<FileDialogRequest> requests_;
    QList<QStringList> answers_;
};

} // namespace tf::platform
