#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"

namespace pf {

// The back key (Escape) closes the topmost open thing of a screen, one per press. Dialogs close
// themselves on the key, so nothing else closes while one is open; a full-window advert takes the
// key itself.
class EscapeCloser : public Component {
public:
    struct Layer {
        std::string name;
        std::function<bool()> isOpen;
        std::function<void()> close;
    };

    // Layers from the top down: the first open one is closed.
    void Add(Layer layer) { _layers.push_back(std::move(layer)); }
    // The open layer a press would close now, or empty.
    std::string Topmost() const;
    // Closes the topmost open layer; false when nothing was open.
    bool CloseTopmost();

protected:
    void Update() override;

private:
    std::vector<Layer> _layers;
};

}  // namespace pf
