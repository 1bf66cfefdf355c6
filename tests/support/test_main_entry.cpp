/*
 * Hands the command line to the shared test main and returns its exit code.
 */
#include "test_main.h"

int main(int argc, char** argv) { return PlexaroTestMain(argc, argv); }
