/*
 * Compares the stored application version with the running one on waking, and writes and saves it
 * only when they differ. A missing record reads as empty text.
 */
#include "services/reset_prefs_controller.h"

#include "platform/device.h"
#include "platform/pref_store.h"
#include "state/prefs.h"

namespace pf {

void ResetPrefsController::Awake() {
    ResetPrefsForNewVersion(Device::Version());
}

void ResetPrefsController::ResetPrefsForNewVersion(const std::string& currentVersion) {
    if (Prefs::ApplicationVersion().value_or("") == currentVersion) return;
    Prefs::SetApplicationVersion(currentVersion);
    Prefs::Store().Save();
}

}  // namespace pf
