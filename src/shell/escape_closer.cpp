/*
 * Passes a back press through two gates, a full-window advert and an open dialog, before
 * CloseTopmost asks the layers in the order they were added.
 */
#include "shell/escape_closer.h"

#include "platform/engine.h"
#include "services/ads_controller.h"
#include "shell/dialog_controller.h"

namespace pf {

std::string EscapeCloser::Topmost() const {
    for (const Layer& layer : _layers)
        if (layer.isOpen && layer.isOpen()) return layer.name;
    return {};
}

bool EscapeCloser::CloseTopmost() {
    for (const Layer& layer : _layers)
        if (layer.isOpen && layer.isOpen()) {
            // A layer without a close function still uses up the press, and the layers below it
            // stay open.
            if (layer.close) layer.close();
            return true;
        }
    return false;
}

void EscapeCloser::Update() {
    if (!GetEngine().GetInput().BackPressed()) return;
    if (AdsController::IsFullWindowShown()) return;  // the advert takes the key
    if (auto* dialogs = DialogController::instance.Get(); dialogs && dialogs->IsDialogShowing()) return;
    CloseTopmost();
}

}  // namespace pf
