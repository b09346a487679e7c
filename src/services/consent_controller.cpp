#include "services/consent_controller.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "services/analytics_helper.h"
#include "state/stored_flags.h"

namespace pf {

void ConsentController::Start() {
    if (panel) panel->SetActive(!StoredFlags::IsGdprAccepted());
}

bool ConsentController::IsShown() const {
    return panel && panel->ActiveInHierarchy();
}

void ConsentController::AcceptGdpr() {
    StoredFlags::SetGdprAccepted();
    AnalyticsHelper::GDPRAccepted();
    if (panel) panel->SetActive(false);
}

void ConsentController::OpenPrivacyPolicy() {
    // The device opens http and https pages only, through the desktop's handler.
    GetEngine().GetDevice().OpenUrl(privacyPolicyUrl);
}

}  // namespace pf
