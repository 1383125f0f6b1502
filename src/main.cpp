/*
 * Hands the command line and SetupGame to the platform, whose result becomes the exit code.
 */
#include "platform/app/Application.h"
#include "scenes/Game.h"

int main(int argc, char** argv) { return kv::ApplicationMain(argc, argv, &SetupGame); }
