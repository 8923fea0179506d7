#pragma once
// The program folder (the folder that holds data/, template/, gif/, tmp/, skin/, plugins/ and
// setting.ini): NORIX_HOME when set, else the user's folder norix/ in the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share), the folder the run script uses too, so that a
// program started directly never keeps its data in the build tree. Always returned with a
// trailing "/".
#include <QString>

namespace norix {

QString ProgramFolder();
// Overrides the program folder (tests); an empty text goes back to the rule above.
void SetProgramFolder(const QString &folder);
// The database file of the program folder: <folder>data/norix.db
QString DefaultDatabaseFile();

} // namespace norix
