#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class Image;

// The splash's loading indicator: a row of dots that light up in turn, in real time, so it
// keeps moving whatever the time scale.
class LoadingDots : public Component {
public:
    static constexpr float Period = 1.2f;

    std::vector<Handle<Image>> dots;

protected:
    void Update() override;
};

}  // namespace pf
