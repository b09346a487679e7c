/*
 * Brings the game from launch to an uncovered Home, answers the consent panel and prints start-up
 * state for scripts. Commands pass through Handles and then Execute, dumps through Dumps and then
 * Dump; the second call of each pair relies on the first having accepted the name. Waiting is done
 * by stepping frames through DriverFrames, so the limits follow the game's clock. Two things
 * outlive a call: the last logged problem, which Start quotes when it fails, and the number of
 * toasts already printed.
 */
#include "driver/driver_startup.h"

#include <chrono>
#include <thread>

#include "catalogue/gallery_data.h"
#include "driver/driver_frames.h"
#include "driver/driver_line.h"
#include "driver/driver_pointer.h"
#include "driver/driver_puzzle_view.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/script_name.h"
#include "services/remote_config_controller.h"
#include "shell/screen_fader.h"
#include "shell/toast.h"
#include "state/pack.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {

// An empty scene name is replaced so that the dump line and the error text keep a visible word
// there.
const char* SceneNameOf(int index) {
    const char* name = SceneName(static_cast<Scenes>(index));
    return *name ? name : "(none)";
}

}  // namespace

DriverStartup::DriverStartup(DriverFrames& frames, DriverPointer& pointer)
    : _frames(frames), _pointer(pointer) {}

// Takes the whole line and not just the command, because "click" is claimed only with exactly one
// argument that names a consent button. Any other click gets false.
bool DriverStartup::Handles(const DriverLine& line) const {
    const std::string& c = line.Command();
    if (c == "click")
        return line.ArgCount() == 1 && (line.Arg(0) == "consent-accept" || line.Arg(0) == "consent-privacy");
    return c == "start" || c == "net";
}

Result<void> DriverStartup::Execute(const DriverLine& line) {
    using R = Result<void>;
    if (line.Command() == "click") return ClickConsent(line.Arg(0));
    if (line.Command() == "start") {
        if (auto ok = line.ExpectArgs(0, 0, "start"); !ok) return ok;
        return Start();
    }
    // Whatever is neither click nor start is treated as net here, so Execute must only be given
    // lines that Handles accepted.
    if (auto ok = line.ExpectArgs(1, 1, "net on|off"); !ok) return ok;
    if (line.Arg(0) != "on" && line.Arg(0) != "off") return R::Error("usage: net on|off");
    _frames.GetEngine().GetHttp().ForceNetwork(line.Arg(0) == "on");
    return R::Ok();
}

Result<void> DriverStartup::Start() {
    Engine& engine = _frames.GetEngine();
    SceneTree& tree = engine.Tree();
    // The sink holds this object's pointer and must be removed before Start returns. The loop
    // below has no early return, so both results come after RemoveSink. Plain Line entries are
    // ignored; of the rest, the latest text wins.
    const std::uint64_t sink = engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
        if (level != LogLevel::Line) _lastProblem = std::string(text);
    });
    tree.LoadScene(static_cast<int>(Scenes::Splash));
    const double limit = engine.GetTime().GameTime() + StartLimitSeconds;
    // Home may be showing already (a script starts there): it counts once the splash was left.
    bool splashSeen = false;
    // Besides answering, each call records whether the splash is the active scene, so it has to
    // run between steps for the splash to be noticed. A missing fader or blocking image counts as
    // uncovered.
    auto homeShown = [&] {
        if (tree.ActiveScene() == static_cast<int>(Scenes::Splash)) splashSeen = true;
        if (!splashSeen || tree.ActiveScene() != static_cast<int>(Scenes::Home)) return false;
        // Shown once the fade-in has uncovered it.
        const ScreenFader* fader = ScreenFader::instance.Get();
        return !fader || !fader->blockingImage || !fader->blockingImage->Enabled();
    };
    while (!homeShown() && engine.GetTime().GameTime() < limit && !_frames.Stopped()) {
        // Answers from outside arrive in real time; a flat-out headless run gives them some while
        // the chain waits for them (once the catalogue is in, the rest is the fade's game time).
        const GalleryData* holder = GalleryData::instance.Get();
        if (engine.GetHttp().Pending() > 0 && !(holder && holder->IsLoaded()))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        _frames.Step();
    }
    engine.GetLog().RemoveSink(sink);
    // Asked once more after the loop, so a Home uncovered by the very last step still counts
    // although the time limit has passed.
    if (homeShown()) return Result<void>::Ok();
    return Result<void>::Error("Home was not shown after " + DriverLine::Number(StartLimitSeconds) +
                               " s of game time (scene " + SceneNameOf(tree.ActiveScene()) +
                               "); last problem: " + (_lastProblem.empty() ? "none logged" : _lastProblem));
}

Result<void> DriverStartup::ClickConsent(const std::string& name) {
    using R = Result<void>;
    Engine& engine = _frames.GetEngine();
    const DriverPuzzleView view(engine);
    // A panel that is still fading in counts once the cover is gone.
    _frames.StepUntil([&] { return !view.FaderCovering(); }, 3);
    GameObject* named = ScriptName::Find(engine.Tree(), name);
    Button* button = named ? named->GetComponent<Button>() : nullptr;
    // An enabled button can still be invisible or out of reach through its canvas groups, so its
    // alpha and its raycast blocking are checked too.
    const bool shown = button && button->IsActiveAndEnabled() &&
                       CanvasGroup::AlphaOf(button->Owner()) > 0.01f &&
                       CanvasGroup::BlocksRaycastsAt(button->Owner());
    if (!shown) {
        if (name == "consent-accept") return R::Ok();
        return R::Error("the consent panel is not shown (no '" + name + "' button)");
    }
    // The pointer presses whatever is topmost, so the click needs a point where the button itself
    // is on top.
    auto at = view.UncoveredPoint(*button->Owner());
    if (!at) return R::Error("the button '" + name + "' is covered by something else");
    _pointer.Click(*at, DriverFrames::FramesFor(0.1f));
    // Two frames pass first so that the click can take effect; the wait below could otherwise find
    // no tween running yet and end at once. Its outcome is not checked: the command succeeds once
    // the click has been sent.
    _frames.Steps(2);
    _frames.StepUntil([&] { return engine.GetTweens().RunningCount() == 0 && !view.FaderCovering(); }, 3);
    return R::Ok();
}

bool DriverStartup::Dumps(const std::string& what) const {
    return what == "scene" || what == "catalogue" || what == "remote" || what == "toasts" || what == "cache";
}

// The last branch takes every remaining name as "cache", so Dumps must have accepted the name
// before.
Result<void> DriverStartup::Dump(const std::string& what, std::ostream& out) {
    if (what == "scene")
        DumpScene(out);
    else if (what == "catalogue")
        DumpCatalogue(out);
    else if (what == "remote")
        DumpRemote(out);
    else if (what == "toasts")
        DumpToasts(out);
    else
        DumpCache(out);
    return Result<void>::Ok();
}

void DriverStartup::DumpScene(std::ostream& out) const {
    out << "scene " << SceneNameOf(_frames.GetEngine().Tree().ActiveScene()) << '\n';
}

void DriverStartup::DumpCatalogue(std::ostream& out) const {
    const GalleryData* holder = GalleryData::instance.Get();
    // The explicit line tells a catalogue that has not arrived from one that loaded without packs,
    // which prints nothing.
    if (!holder || !holder->IsLoaded()) {
        out << "catalogue (not loaded)\n";
        return;
    }
    for (const Pack* pack : Prefs::GetPacks()) {
        out << "pack " << pack->Name << " order " << pack->Order << " photos " << pack->Photos.size() << '\n';
        for (const Photo& p : pack->Photos)
            out << "photo " << p.PhotoFullName() << " icon " << p.IconUrl << " image " << p.ImageUrl
                << " order " << p.Order << " hidden " << (p.IsHidden ? 1 : 0) << '\n';
    }
}

void DriverStartup::DumpRemote(std::ostream& out) const {
    const RemoteConfigController* c = RemoteConfigController::Instance.Get();
    // Without a controller the line keeps all its fields, with "(none)" for the address and 0 for
    // both delays.
    out << "remote initialized " << (RemoteConfigController::IsInitialized() ? 1 : 0) << " url "
        << (c && !c->PuzzleImagesUrl().empty() ? c->PuzzleImagesUrl() : "(none)") << " interstitial "
        << (c ? c->InterstitialDelay() : 0) << " rewarded " << (c ? c->RewardedDelay() : 0) << '\n';
}

// Prints only the toasts added since the previous dump: with 3 seen and 5 in the list, entries 3
// and 4 are written and the count becomes 5. A list shorter than the count must have started
// afresh, so printing begins again at 0.
void DriverStartup::DumpToasts(std::ostream& out) {
    const Toast* toast = Toast::instance.Get();
    if (!toast) return;
    const auto& shown = toast->Shown();
    if (_toastsSeen > shown.size()) _toastsSeen = 0;
    for (std::size_t i = _toastsSeen; i < shown.size(); ++i) out << "toast " << shown[i] << '\n';
    _toastsSeen = shown.size();
}

void DriverStartup::DumpCache(std::ostream& out) const {
    const PictureCache cache(_frames.GetEngine());
    for (const auto& file : cache.List())
        out << "cached " << file.folder << ' ' << file.fileName << ' ' << file.bytes << '\n';
}

}  // namespace pf
