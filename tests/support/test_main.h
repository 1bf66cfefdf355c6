// The test programs' main (test_main.cpp): GoogleTest with a per-test watchdog and, on
// Windows, a job that ends every process a test started when the program ends.
#pragma once

int PlexaroTestMain(int argc, char** argv);
