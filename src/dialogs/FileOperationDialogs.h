#pragma once

#include "items/FileOperations.h"

#include <memory>

class QProgressDialog;

// The file operations as the user meets them: failures in message boxes, the name-clash question,
// the confirmation before deleting for good, and a progress window for long work.
class FileOperationDialogs : public FileOperationReport {
public:
    FileOperationDialogs();
    ~FileOperationDialogs() override;

    void failed(const QString& text) override;
    Clash askReplace(const QString& name, bool severalItems) override;
    bool confirmPermanentDeletion(const QStringList& paths) override;
    void begin(int steps) override;
    void working(const QString& text) override;
    bool progress(int done) override;
    void end() override;

private:
    std::unique_ptr<QProgressDialog> m_progress;
};
