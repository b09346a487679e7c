/*
 * Runs the base click, then hands over to CUtils::RateGame.
 */
#include "shell/button_rate.h"

#include "shell/c_utils.h"

namespace pf {

void ButtonRate::OnButtonClick() {
    MyButton::OnButtonClick();
    CUtils::RateGame(GetEngine());
}

}  // namespace pf
