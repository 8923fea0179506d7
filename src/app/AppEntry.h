#pragma once
namespace norix {
// The program: command line, single instance, main window and message loop.
int RunProgram(int argc, char **argv);
// Loads Qt's own Chinese texts (message-box buttons, the file dialog) from Qt's translation
// folder into the application, with the texts that translation lacks after it, and makes
// Chinese the default locale; false when the translation files are not installed.
bool InstallQtTranslations();
}
