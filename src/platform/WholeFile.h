#pragma once
// Files the program writes are written whole or not at all: the new content goes to a
// temporary file in the target's folder, is synced to the disk and then renamed over the
// target in one step, and the folder is synced so that the new name survives a power cut. A
// failure leaves the target as it was and no temporary file behind, and says why (a Chinese
// text naming the file). A failed sync of the folder after the rename is a failed write too:
// the new content is in place but may not survive a power cut.
#include <QByteArray>
#include <QRegularExpression>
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

// A temporary file that another routine (SQLite) fills: created empty from a template
// ("<folder>/.name.XXXXXX"), and marked as in use for as long as this object lives, so that
// RemoveLeftovers of any process leaves it alone. Removed when it goes unless Keep() was
// called (it took a target's place).
class PartFile {
public:
    explicit PartFile(const QString &fileTemplate);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;
    // False (and *error, Chinese) when it cannot be created.
    bool Create(QString *error = nullptr);
    QString FileName() const { return name; }
    void Keep() { kept = true; }

private:
    QString fileTemplate;
    QString name;
    int fd = -1;
    bool kept = false;
};

// Removes the files of the folder whose names match the pattern and that no PartFile of any
// process holds (what a process killed or a power cut left), with SQLite's files beside them
// ("-journal", "-wal", "-shm"). The pattern matches the name without those endings.
void RemoveLeftovers(const QString &folder, const QRegularExpression &pattern);

} // namespace norix
