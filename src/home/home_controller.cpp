#include "home/home_controller.h"

#include "shell/music.h"

namespace pf {

void HomeController::Start() {
    BaseController::Start();
    if (auto* music = Music::instance.Get()) music->ChangeGameMusic();
}

}  // namespace pf
