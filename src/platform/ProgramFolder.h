#pragma once
// The program folder (the folder that holds data/, template/, gif/, tmp/, skin/, plugins/ and
// setting.ini): NORIX_HOME when set, else the executable's folder when writable, else the
// user's data folder. Always returned with a trailing "/".
#include <QString>

namespace norix {

QString ProgramFolder();
// Overrides the program folder (tests); an empty text goes back to the rule above.
void SetProgramFolder(const QString &folder);
// The database file of the program folder: <folder>data/norix.db
QString DefaultDatabaseFile();

} // namespace norix
