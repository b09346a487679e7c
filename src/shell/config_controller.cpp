/*
 * Gives callers a usable config reference even before any holder has woken.
 */
#include "shell/config_controller.h"

namespace pf {

const GameConfig& ConfigController::Config() {
    static const GameConfig defaults;
    if (auto* c = instance.Get()) return c->_config;
    return defaults;
}

}  // namespace pf
