#pragma once

#include "shell/base_controller.h"

namespace pf {

// The Home scene's controller: the base steps, then a change of the home music.
class HomeController : public BaseController {
protected:
    void Start() override;
};

}  // namespace pf
