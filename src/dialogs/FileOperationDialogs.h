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
    // A box during the work comes above the progress window, never under it: the progress, due to show
    // itself half a second after the start, shows first.
    void showProgressFirst();

    std::unique_ptr<QProgressDialog> m_progress;
};
