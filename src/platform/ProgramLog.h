#pragma once
// The program's log: one text file, <program folder>log/norix.log, appended line by line.
// What a user cannot act on (a failed statement, the driver's text) goes here, while the
// message box says the cause in plain words.
#include <QString>

namespace norix {

// The log file: <program folder>log/norix.log.
QString ProgramLogFile();
// Appends one line "yyyy-MM-dd HH:mm:ss text" (line breaks inside the text become blanks).
// A log that cannot be written is passed over: logging never fails an action.
void LogProgramLine(const QString &text);

} // namespace norix
