#pragma once
// Files the program writes are written whole or not at all: the new content goes to a
// temporary file in the target's folder, is synced to the disk and then renamed over the
// target in one step, and the folder is synced so that the new name survives a power cut. A
// failure leaves the target as it was and no temporary file behind, and says why (a Chinese
// text naming the file). A failed sync of the folder after the rename is a failed write too:
// the new content is in place but may not survive a power cut.
#include <QByteArray>
#include <QString>

namespace norix {

// Writes the bytes as the whole new content of the file.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The permissions a placed file gets: those the temporary file was written with, or (a file
// the user chose, such as an export) those of the file it replaces, else those of any new
// file (0666 less the umask).
enum class PlacedMode { AsWritten, UserFile };

// Puts a finished temporary file (in the target's folder) in the target's place: syncs it,
// renames it over the target and syncs the folder. When the rename fails the temporary file
// is removed and the target is as it was.
bool ReplaceFileWith(const QString &tempPath, const QString &target, QString *error = nullptr,
                     PlacedMode mode = PlacedMode::AsWritten);

// A working file that another routine (SQLite, QSettings) fills before it takes a target's
// place: "<folder>/.norix-part-XXXXXX/<name>", in a working folder of the program's own
// beside the target (on the same disk, so that the rename stays one step). The working
// folder holds a mark file that says it is the program's, locked for as long as this
// object lives, so that RemoveLeftovers of any process leaves it alone. The folder goes
// with this object, with whatever is still in it (the file, unless it took its target's
// place by ReplaceFileWith, and what SQLite made beside it).
class PartFile {
public:
    PartFile(const QString &folder, const QString &name);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;
    // Makes the working folder and the empty file. False (and *error, Chinese) when it
    // cannot be made.
    bool Create(QString *error = nullptr);
    QString FileName() const { return name; }

private:
    int makeWorkFolder(); // 0, or errno (EAGAIN: the folder went before it was locked)
    QString folder;
    QString baseName;
    QString workFolder;
    QString name;
    int fd = -1;
};

// Removes the working folders of PartFiles in the folder that no process holds any more
// (what a process killed or a power cut left), with everything in them: a folder named as a
// PartFile's whose mark file is not locked and says it is the program's, or holds the
// beginning of that text, or nothing; or such a folder, empty, without a mark. Nothing else
// of the folder is touched, whatever its name.
void RemoveLeftovers(const QString &folder);

} // namespace norix
