#pragma once

namespace pf {

// How DialogController::ShowDialog treats the dialog already in front.
enum class DialogShow {
    DoNotShowIfOthersShowing = 0,
    ReplaceCurrent = 1,
    Stack = 2,
    ShowPrevious = 3,
    OverCurrent = 4
};

}  // namespace pf
