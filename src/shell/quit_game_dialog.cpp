/*
 * Makes yes request the engine's quit; onNoClick is left as YesNoDialog has it.
 */
#include "shell/quit_game_dialog.h"

#include "platform/engine.h"

namespace pf {

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    Handle<QuitGameDialog> self(this);
    onYesClick = [self] {
        if (self) self->GetEngine().RequestQuit();
    };
}

}  // namespace pf
