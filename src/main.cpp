/*
 * Hands the command line to RunProgram and exits with its result.
 */
#include "app/AppEntry.h"

int main(int argc, char **argv) { return norix::RunProgram(argc, argv); }
