#pragma once
namespace norix {
// The program: command line, single instance, main window and message loop.
int RunProgram(int argc, char **argv);
}
