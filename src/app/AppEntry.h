#pragma once
namespace norix {
// The program: command line, single instance, main window and message loop. Its status: 0
// after its end from the main window or 退出 at the login; 1 when the sign-in's database could
// not serve or the start-up after it did not run to its end (said, no main window shown); 2
// for an option it does not take.
int RunProgram(int argc, char **argv);
// Loads Qt's own Chinese texts (message-box buttons, the file dialog) from Qt's translation
// folder into the application, with the texts that translation lacks after it, and makes
// Chinese the default locale; false when the translation files are not installed.
bool InstallQtTranslations();
}
