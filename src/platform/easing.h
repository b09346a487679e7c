#pragma once

namespace pf {

enum class Ease {
    Linear,
    InSine,
    OutSine,  // the default of move and value tweens
    InOutSine,
    InQuad,
    OutQuad,  // the default of the add-rotation, colour and board tweens
    InOutQuad,
    OutCubic,
    OutBack,
    InOutBack,
};

// Maps progress t in [0, 1] to the eased value; 0 maps to 0 and 1 to 1 for every curve.
float Evaluate(Ease ease, float t);

}  // namespace pf
