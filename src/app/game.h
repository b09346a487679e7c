#pragma once

namespace pf {

// Parses the command line, sets up the engine and the scenes, and runs until quit.
int RunGame(int argc, char** argv);

}  // namespace pf
