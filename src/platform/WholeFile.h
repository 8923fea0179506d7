#pragma once
// Files the program writes are written whole or not at all: the new content goes to a
// temporary file in the target's folder, is synced to the disk and then renamed over the
// target in one step. A failure leaves the target as it was and no temporary file behind,
// and says why (a Chinese text naming the file).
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
// renames it over the target and syncs the folder. On failure the temporary file is
// removed and the target is as it was.
bool ReplaceFileWith(const QString &tempPath, const QString &target, QString *error = nullptr,
                     PlacedMode mode = PlacedMode::AsWritten);

} // namespace norix
