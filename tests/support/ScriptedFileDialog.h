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
        request.folder = folder_;
        requests_.append(request);
        return answers_.isEmpty() ? QStringList() : answers_.takeFirst();
    }
    void queueAnswer(const QStringList& names) { answers_.append(names); }
    // The folder every dialog reports it showed.
    void showFolder(const QString& folder) { folder_ = folder; }
    const QList<FileDialogRequest>& requests() const { return requests_; }

private:
    QList<FileDialogRequest> requests_;
    QList<QStringList> answers_;
    QString folder_;
};

} // namespace tf::platform
