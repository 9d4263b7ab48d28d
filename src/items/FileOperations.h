#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What a file operation tells the user and asks them while it runs. The file operations do the work;
// whoever starts one says how it is shown (the launcher's dialogs, or a record in tests).
class FileOperationReport {
public:
    // The answers to a name clash; the two "for all" answers hold for the rest of the operation.
    enum class Clash { Replace, Skip, ReplaceAll, SkipAll, Cancel };

    virtual ~FileOperationReport() = default;

    // A failure or a refusal, in words for the user.
    virtual void failed(const QString& text) = 0;
    // An item named `name` is already at the destination: replace it? The "for all" answers are
    // offered only when more than one item was listed.
    virtual Clash askReplace(const QString& name, bool severalItems) = 0;
    // Asked once before anything is deleted for good; true to go ahead.
    virtual bool confirmPermanentDeletion(const QStringList& paths) = 0;

    // Progress of a copy or a move: begin with the number of steps, the item being worked on, the steps
    // done so far (false once the user has cancelled), and the end.
    virtual void begin(int steps) = 0;
    virtual void working(const QString& text) = 0;
    virtual bool progress(int done) = 0;
    virtual void end() = 0;
};

// Copying, moving and deleting the listed paths, the way the desktop's own file operations do: folders
// copied whole, moves across file systems, a replaced file kept until its successor is complete. A
// folder that meets a folder of its name is merged into it (each clashing file asked about, what only
// the destination holds kept); a file never replaces a folder, nor a folder a file. A path that names
// nothing the system could be given as it stands (a NUL in it, a name that does not survive the trip
// to the system's bytes) is refused, never replaced by a look-alike. They return 0 when everything
// listed was done, non-zero otherwise (cancelled, skipped, refused or failed).
namespace fileops {
int copyFiles(const QStringList& paths, const QString& destinationFolder, FileOperationReport& report);
int moveFiles(const QStringList& paths, const QString& destinationFolder, FileOperationReport& report);
// Mode 0: to the trash. Mode 1: deleted for good, once confirmPermanentDeletion agrees.
int deleteFiles(const QStringList& paths, int16_t mode, FileOperationReport& report);
} // namespace fileops
