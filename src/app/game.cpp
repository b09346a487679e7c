#include "app/game.h"

#include <iostream>

#include "platform/engine.h"

namespace pf {

int RunGame(int, char**) {
    Engine engine;
    engine.GetLog().Line("Pieceful starting");
    return 0;
}

}  // namespace pf
