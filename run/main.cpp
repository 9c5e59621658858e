/*
 * Runs the whole program through PlancopyMain with default settings.
 */
#include "run/run.h"

// A returned -1 reaches the shell as 255.
int main(int argc, char** argv) { return plancopy::PlancopyMain(argc, argv); }
