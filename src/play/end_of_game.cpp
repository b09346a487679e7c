/*
 * Runs what follows a solved puzzle: the tile region gives way to the finished picture, the end
 * panel slides in, an interstitial is asked for, and a picture of the animated pack starts to
 * shimmer. Show sets this going on the host through timers and a task. AnimateImage chooses the
 * finish later, and until then Update leaves the picture alone.
 */
#include "play/end_of_game.h"

#include <cmath>
#include <numbers>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "play/main_scene_refs.h"
#include "services/ads_controller.h"
#include "shell/timer.h"
#include "state/prefs.h"

namespace pf {

namespace {

constexpr const char* AnimatedPack = "Animated";

void SetShown(const Handle<GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

}  // namespace

EndOfGame::EndOfGame()
    : _animatedMaterials{{
          {"Animated_dawn_hills_s", Color::Hex(0xFFE2C6), Color::Hex(0xFFC4D6), 3.2f},
          {"Animated_dusk_peaks_s", Color::Hex(0xF5C8FF), Color::Hex(0xFFD2A8), 3.6f},
          {"Animated_starry_night_s", Color::Hex(0xC9D8FF), Color::Hex(0xFFFFFF), 2.4f},
          {"Animated_autumn_valley_s", Color::Hex(0xFFD9A0), Color::Hex(0xFFF2D8), 3.0f},
          {"Animated_mint_meadow_s", Color::Hex(0xD2FFE6), Color::Hex(0xFFFFFF), 2.8f},
          {"Animated_desert_glow_s", Color::Hex(0xFFCF9E), Color::Hex(0xFFEFC2), 3.4f},
          {"Animated_aurora_s", Color::Hex(0xB8FFE8), Color::Hex(0xD8C2FF), 2.2f},
          {"Animated_ocean_s", Color::Hex(0xBFE6FF), Color::Hex(0xE8FFFF), 2.6f},
      }} {}

void EndOfGame::Show(Component& host, const MainSceneRefs& refs) {
    Handle<GameObject> gameEndView = refs.gameEndView;
    // The callback holds a copy of the handle, not refs, because the panel may be gone when it
    // runs half a second later.
    Timer::Schedule(&host, 0.5f, [gameEndView] {
        if (GameObject* v = gameEndView.Get()) {
            v->SetActive(true);
            if (auto* animator = v->GetComponent<Animator>()) animator->SetTrigger("show");
        }
    });
    SetShown(refs.tileRegion, false);
    if (auto* e = refs.endGameView.Get()) e->Owner()->SetActive(true);
    host.StartTask(AnimateImage());
    Timer::Schedule(&host, 1.0f, [] { AdsController::ShowInterstitial(); });
}

void EndOfGame::HideView(Component& host, const MainSceneRefs& refs) {
    SetShown(refs.boardOverlay, false);
    if (GameObject* v = refs.gameEndView.Get())
        if (auto* animator = v->GetComponent<Animator>()) animator->SetTrigger("hide");
    AdsController::HideBanner();
    Handle<GameObject> gameEndView = refs.gameEndView;
    // The panel stays active for 0.3 seconds so that its hide animation can play before it is
    // switched off.
    Timer::Schedule(&host, 0.3f, [gameEndView] { SetShown(gameEndView, false); });
}

std::string EndOfGame::PhotoNamePart(std::string_view fullName) {
    if (auto slash = fullName.find_last_of("/\\"); slash != std::string_view::npos)
        fullName = fullName.substr(slash + 1);
    // The folder is cut off first, so a dot in its name cannot pass for the extension:
    // a.b/Animated_ocean_s.png gives Animated_ocean_s.
    if (auto dot = fullName.rfind('.'); dot != std::string_view::npos) fullName = fullName.substr(0, dot);
    return std::string(fullName);
}

Task EndOfGame::AnimateImage() {
    // Both names are read before the wait, so the finish belongs to the photo that was current
    // when the task began.
    const std::string pack = Prefs::CurrentPackName().value_or("");
    const std::string name = PhotoNamePart(Prefs::CurrentFullPhotoName());
    co_await WaitForSeconds(3);
    if (pack != AnimatedPack) co_return;
    for (const Material& m : _animatedMaterials) {
        if (m.name == name) {
            _material = &m;
            _materialTime = 0;
            co_return;
        }
    }
}

void EndOfGame::Update(float deltaTime, const MainSceneRefs& refs) {
    if (!_material) return;
    if (auto* image = refs.endGameView.Get()) {
        _materialTime += deltaTime;
        // The sine is moved into 0 to 1. With a period of 3.2 seconds the colour starts halfway,
        // is all shimmer at 0.8 and all tint at 2.4.
        const float t =
            0.5f + 0.5f * std::sin(_materialTime * 2 * std::numbers::pi_v<float> / _material->period);
        image->color = Color::Lerp(_material->tint, _material->shimmer, t);
    }
}

}  // namespace pf
