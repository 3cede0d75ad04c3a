/*
 * Starts the player with the process's arguments and returns its exit code.
 */
#include "player/app/ProgramBlock.h"

int main(int argc, char** argv) { return RunPlayer(argc, argv); }
