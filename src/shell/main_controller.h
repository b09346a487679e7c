#pragma once

#include "shell/base_controller.h"

namespace pf {

// The puzzle scene's controller; the puzzle itself arrives with the play subsystem.
class MainController : public BaseController {};

}  // namespace pf
