#pragma once

#include "platform/task.h"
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
    // Whether a dialog is in front or the screen is covered for a scene change: the prompt
    // never replaces what the player has just opened.
    static bool RatingMustWait();

protected:
    void Start() override;

private:
    Task OfferRating();
};

}  // namespace pf
