#include "app/game_services.h"

#include <memory>

#include "board/board_events.h"
#include "platform/engine.h"
#include "platform/pref_store.h"
#include "shell/shell_board_events.h"
#include "state/prefs.h"

namespace pf {

GameServices::GameServices(Engine& engine) : _engine(engine) {
    Prefs::SetStore(&engine.GetPrefStore());
    BoardEvents::Install(std::make_shared<ShellBoardEvents>());
}

GameServices::~GameServices() {
    _engine.GetPrefStore().Save();
    BoardEvents::Install(nullptr);
    Prefs::SetStore(nullptr);
}

}  // namespace pf
