/*
 * Hands the command line to RunDemlor and returns its exit code.
 */
#include "App.h"

int main(int argc, char* argv[]) {
    return RunDemlor(argc, argv);
}
