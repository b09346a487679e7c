/*
 * Hands the command line to RunGame, whose result becomes the exit code.
 */
#include "app/game.h"

int main(int argc, char** argv) {
    return pf::RunGame(argc, argv);
}
