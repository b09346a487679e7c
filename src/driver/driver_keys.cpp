/*
 * Turns key names from the script into input events, injects them into the engine's input, and
 * steps frames until their effects are over. A single press and a hold share the same parsing and
 * the same final wait, so the next command meets a resting screen in either case. That wait also
 * gives the keyboard focus time to land, which the focus dump depends on, as it steps no frames
 * itself.
 */
#include "driver/driver_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "board/piece.h"
#include "board/tile.h"
#include "catalogue/difficulty_dialog.h"
#include "driver/driver_frames.h"
#include "driver/driver_line.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/focus_area.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/selectable.h"
#include "shell/dialog.h"

namespace pf {

namespace {

// Key::None here marks the name that becomes a back-key event; Parse must test for it before using
// the value as a key. A name added here should also go into the error text of ParseArg.
constexpr std::array<std::pair<const char*, Key>, 14> Names{{
    {"tab", Key::Tab},
    {"enter", Key::Enter},
    {"space", Key::Space},
    {"up", Key::Up},
    {"down", Key::Down},
    {"left", Key::Left},
    {"right", Key::Right},
    {"r", Key::R},
    {"h", Key::H},
    {"e", Key::E},
    {"plus", Key::Plus},
    {"minus", Key::Minus},
    {"f11", Key::F11},
    {"escape", Key::None},
}};

constexpr const char* ShiftPrefix = "shift+";

}  // namespace

// "shift+tab" sets the shift flag, drops the six characters of the prefix and looks up "tab".
// Matching is exact and case-sensitive, and the prefix is taken off once, so "Tab", "shift+" and
// "shift+shift+tab" give no event.
std::optional<InputEvent> DriverKeys::Parse(const std::string& name) {
    std::string rest = name;
    InputEvent e;
    if (rest.starts_with(ShiftPrefix)) {
        e.shift = true;
        rest = rest.substr(std::char_traits<char>::length(ShiftPrefix));
    }
    for (const auto& [word, key] : Names) {
        if (rest != word) continue;
        if (key == Key::None) {
            e.kind = InputEvent::Kind::BackKey;
        } else {
            e.kind = InputEvent::Kind::Key;
            e.key = key;
        }
        return e;
    }
    return std::nullopt;
}

DriverKeys::DriverKeys(DriverFrames& frames) : _frames(frames), _view(frames.GetEngine()) {}

bool DriverKeys::Handles(const DriverLine& line) const {
    return line.Command() == "key" || line.Command() == "key-hold";
}

namespace {

Result<InputEvent> ParseArg(const DriverLine& line) {
    auto event = DriverKeys::Parse(line.Arg(0));
    if (!event)
        return Result<InputEvent>::Error("unknown key '" + line.Arg(0) +
                                         "' (tab, enter, space, escape, up, down, left, right, r, h, e, "
                                         "plus, minus, f11, each also after shift+)");
    return Result<InputEvent>::Ok(*event);
}

}  // namespace

Result<void> DriverKeys::Execute(const DriverLine& line) {
    if (line.Command() == "key-hold") return Hold(line);
    if (auto ok = line.ExpectArgs(1, 1, "key NAME"); !ok) return ok;
    auto event = ParseArg(line);
    if (!event) return Result<void>::Error(event.error());
    // The event only waits in the input until frames run; Settle supplies them.
    _frames.GetEngine().GetInput().Inject(event.value());
    Settle();
    return Result<void>::Ok();
}

// The first press goes in before any frame, unmarked; later ones carry the repeat flag. If the
// delay came to 30 frames and the interval to 2, a hold of 35 frames would repeat at f = 30, 32
// and 34.
Result<void> DriverKeys::Hold(const DriverLine& line) {
    if (auto ok = line.ExpectArgs(2, 2, "key-hold NAME SECONDS"); !ok) return ok;
    auto event = ParseArg(line);
    if (!event) return Result<void>::Error(event.error());
    auto seconds = line.Float(1, 0, HoldLimit);
    if (!seconds) return Result<void>::Error(seconds.error());
    Input& input = _frames.GetEngine().GetInput();
    InputEvent press = event.value();
    input.Inject(press);
    // Repeats counted in whole frames, so that a hold gives the same presses on every run.
    const int frames = std::max(1, DriverFrames::FramesFor(seconds.value()));
    const int delay = DriverFrames::FramesFor(RepeatDelay);
    // At least one frame, since the interval is the divisor of the remainder below.
    const int interval = std::max(1, DriverFrames::FramesFor(RepeatInterval));
    press.repeat = true;
    for (int f = 0; f < frames; ++f) {
        if (f >= delay && (f - delay) % interval == 0) input.Inject(press);
        _frames.Step();
    }
    Settle();
    return Result<void>::Ok();
}

// Waits in stages: two frames for the key to take effect, then until motion ends, then for the
// focus. No stage reports a timeout.
void DriverKeys::Settle() {
    Engine& engine = _frames.GetEngine();
    _frames.Steps(2);
    // Dialogs animate through their animator, not tweens: wait until each rests shown or hidden.
    auto dialogsResting = [&] {
        for (Dialog* d : engine.Tree().FindObjectsOfType<Dialog>()) {
            const Animator* anim = d->anim.Get();
            if (!anim) continue;
            const std::string& state = anim->CurrentStateName();
            if (state == "Dialog_Show" || state == "Dialog_Hide") return false;
        }
        return true;
    };
    // A start pressed in the difficulty dialog waits for its picture and opens the puzzle.
    auto starting = [&] {
        for (DifficultyDialog* d : engine.Tree().FindObjectsOfType<DifficultyDialog>())
            if (d->IsWaitingToStart()) return true;
        return false;
    };
    // Sampled once, after the two frames in which the key can start the puzzle, to pick the longer
    // limit; the wait itself asks again in each check.
    const bool opening = starting();
    _frames.StepUntil(
        [&] {
            return engine.GetTweens().RunningCount() == 0 && !_view.FaderCovering() && dialogsResting() &&
                   !starting() && _view.Settled();
        },
        opening ? OpenLimit : KeyLimit);
    // The focus moves on in the frame after what closed under it (the focus system runs first).
    _frames.Step();
    // A screen that came in (fading, dimmed under a hint) gives the focus to its first stop once
    // that can be reached.
    _frames.StepUntil(
        [&] {
            // Without a focus system, or with no stop to land on, focus would never come, so the
            // wait ends at once.
            const FocusSystem* focus = FocusSystem::Find(engine.Tree());
            return !focus || focus->HasFocus() || focus->Stops().empty();
        },
        FocusLimit);
}

// Names a focused selectable if there is one, otherwise the focused area. A Dialog among the
// owner's parents replaces the scene's name, because a dialog lies over whichever scene is active.
void DriverKeys::DumpFocus(std::ostream& out) const {
    const SceneTree& tree = _frames.GetEngine().Tree();
    const FocusSystem* focus = FocusSystem::Find(tree);
    if (!focus || !focus->HasFocus()) {
        out << "focus none\n";
        return;
    }
    const Component* focused = focus->FocusedSelectable();
    if (!focused) focused = focus->FocusedArea();
    std::string screen = tree.SceneName(tree.ActiveScene());
    if (focused->Owner()->GetComponentInParent<Dialog>()) screen = "Dialog";
    out << "focus " << screen << ' ' << focus->Describe() << '\n';
}

}  // namespace pf
