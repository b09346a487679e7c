/*
 * Raises the stored launch count and saves it, then passes the running version to the preference
 * reset.
 */
#include "services/launch_counter.h"

#include "platform/device.h"
#include "platform/pref_store.h"
#include "services/reset_prefs_controller.h"
#include "state/prefs.h"

namespace pf {

void LaunchCounter::Awake() {
    Prefs::SetApplicationOpenCount(Prefs::ApplicationOpenCount() + 1);
    Prefs::Store().Save();
    ResetPrefsController::ResetPrefsForNewVersion(Device::Version());
}

}  // namespace pf
