#pragma once

#include "shell/base_controller.h"

namespace pf {

// The Home scene's controller: the base steps, the scene event, a change of the home music and
// the rating prompt.
class HomeController : public BaseController {
public:
    static constexpr float RatePromptDelay = 1;

    // Whether Home offers the rating dialog: not once rated or declined, and only while the
    // completed total is even and at least 2.
    static bool ShouldPromptRating();

protected:
    void Start() override;
};

}  // namespace pf
