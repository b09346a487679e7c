/*
 * Prepares each scene in Awake, by applying the stored comfort settings and creating absent shared
 * objects, and saves preferences at start and on both pause and resume.
 */
#include "shell/base_controller.h"

#include "platform/engine.h"
#include "platform/pref_store.h"
#include "shell/accessibility.h"
#include "shell/game_master.h"
#include "shell/music.h"
#include "state/accessibility_settings.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"

namespace pf {

void BaseController::Awake() {
    // Every screen is built at the player's interface size and motion; its own looks read the
    // rest at their start.
    Accessibility::ApplyStored(GetEngine());
    if (!GameMaster::instance && gameMasterTemplate) Tree().Instantiate(gameMasterTemplate);
    // An unset callback counts as no holder, so a given template is then instantiated.
    bool holderExists = catalogueHolderExists && catalogueHolderExists();
    if (!holderExists && catalogueHolderTemplate) Tree().Instantiate(catalogueHolderTemplate);
    // The listener holds a handle, not this, so a call that comes after the controller is gone
    // finds nothing and does nothing.
    Handle<BaseController> self(this);
    _pauseListener = GetEngine().applicationPause.Add([self](bool paused) {
        if (auto* controller = self.Get()) controller->OnApplicationPause(paused);
    });
}

void BaseController::OnDestroy() {
    GetEngine().applicationPause.Remove(_pauseListener);
}

void BaseController::Start() {
    Prefs::Store().Save();
    if (auto* music = Music::instance.Get()) music->Play(_musicType);
}

void BaseController::OnApplicationPause(bool) {
    Prefs::Store().Save();
}

}  // namespace pf
