/*
 * Reads script lines one at a time, turns each into a command, and passes it to the first handler
 * that claims it; anything no handler claims is an error that stops the run. The handlers share
 * one frame stepper and one pointer, so game time and pointer state carry over from one line to
 * the next. Queries starting with `dump` take a path of their own and write their answers to the
 * output stream. The sound and event queries also keep a mark of what has been reported, so a
 * repeated query gives only what is new since the last one.
 */
#include "driver/script_driver.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>

#include "driver/driver_gallery.h"
#include "driver/driver_home.h"
#include "driver/driver_keys.h"
#include "driver/driver_layout.h"
#include "driver/driver_line.h"
#include "driver/driver_puzzle.h"
#include "driver/driver_puzzle_view.h"
#include "driver/driver_startup.h"
#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/engine.h"
#include "platform/pref_store.h"
#include "play/hint_guide.h"
#include "services/ads_controller.h"
#include "services/analytics_service.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/telemetry_controller.h"
#include "shell/dialog_controller.h"
#include "state/accessibility_settings.h"
#include "state/personal_bests.h"
#include "state/prefs.h"

namespace pf {

namespace {
// Log texts may hold line breaks; an answer is always one line.
std::string OneLine(std::string text) {
    // Works on a by-value copy and swaps characters one for one, so the caller's text is untouched
    // and a "\r\n" pair becomes two spaces.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}
}  // namespace

// Members are built in the order the header declares them, and the handlers take references to
// _frames and _pointer, so those two must stay declared before the handlers. With an empty queue
// _lastEventId keeps its initial 0.
ScriptDriver::ScriptDriver(Engine& engine)
    : _engine(engine),
      _frames(engine),
      _pointer(_frames),
      _puzzle(std::make_unique<DriverPuzzle>(_frames, _pointer)),
      _home(std::make_unique<DriverHome>(_frames, _pointer)),
      _startup(std::make_unique<DriverStartup>(_frames, _pointer)),
      _gallery(std::make_unique<DriverGallery>(_frames, _pointer)),
      _keys(std::make_unique<DriverKeys>(_frames)) {
    // The queue outlives a run: what earlier runs left in it is not this script's.
    for (const auto& queued : AnalyticsSink::QueuedAfter(0)) _lastEventId = queued.id;
}

// Defined here because the header only forward-declares the handler classes; destroying a
// unique_ptr needs the complete type, which the includes above supply.
ScriptDriver::~ScriptDriver() = default;

// Both ways out save the preferences, so progress made before a failing line is kept as well.
int ScriptDriver::Run(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string text;
    int number = 0;
    while (std::getline(script, text)) {
        // Counted before anything is skipped, so blank lines count too and the number in an error
        // message matches the line's place in the script.
        ++number;
        DriverLine line(number, text);
        bool quit = false;
        // A line that could not be parsed is turned into the same kind of result as a failed
        // command, so both leave through the single error path below.
        Result<void> done = line.Error().empty() ? Result<void>::Ok() : Result<void>::Error(line.Error());
        // Skipped before Execute, which would otherwise refuse the empty command as unknown.
        if (done && line.IsEmpty()) continue;
        if (done) done = Execute(line, out, quit);
        // Flushed before the error check, so answers a command printed before failing still come
        // out ahead of the error.
        out.flush();
        if (!done) {
            err << "error " << number << ": " << OneLine(done.error()) << std::endl;
            Prefs::Store().Save();
            return 2;
        }
        // Leaves the loop instead of returning, so `quit` shares the final save with the end of
        // the script.
        if (quit) break;
    }
    // Whatever the game stored is on disk before the process ends.
    Prefs::Store().Save();
    return 0;
}

// The first match wins, so the order of the checks is part of the behaviour: the specific forms of
// `click` have to come before the handlers that take the command more broadly.
Result<void> ScriptDriver::Execute(const DriverLine& line, std::ostream& out, bool& quitRequested) {
    using R = Result<void>;
    // Checked on every command, since an earlier line may have stepped the frames during which the
    // game stopped. Even `quit` is refused from then on, and the run ends as an error.
    if (_frames.Stopped()) return R::Error("the game has quit (window closed?)");
    const std::string& command = line.Command();
    if (command == "seed") {
        if (auto ok = line.ExpectArgs(1, 1, "seed N"); !ok) return ok;
        auto seed = line.Unsigned(0);
        if (!seed) return R::Error(seed.error());
        _engine.Seed(seed.value());
        return R::Ok();
    }
    if (command == "wait") {
        if (auto ok = line.ExpectArgs(1, 1, "wait SECONDS"); !ok) return ok;
        auto seconds = line.Float(0, 0, 86400);
        if (!seconds) return R::Error(seconds.error());
        _frames.Wait(seconds.value());
        return R::Ok();
    }
    if (command == "dump") return Dump(line, out);
    if (command == "screenshot") {
        // Uses the rest of the line, not a counted argument, so the argument count is not checked
        // here and only an empty path is refused.
        if (line.Rest().empty()) return R::Error("usage: screenshot PATH");
        return Screenshot(line.Rest());
    }
    if (command == "quit") {
        if (auto ok = line.ExpectArgs(0, 0, "quit"); !ok) return ok;
        quitRequested = true;
        return R::Ok();
    }
    if (_keys->Handles(line)) return _keys->Execute(line);
    if (_startup->Handles(line)) return _startup->Execute(line);
    // Only these two exact one-argument forms are taken; every other `click` falls through to the
    // handlers below.
    if (command == "click" && line.ArgCount() == 1 && (line.Arg(0) == "ad" || line.Arg(0) == "ad-close"))
        return ClickAd(line.Arg(0) == "ad-close");
    // Both know a close button: the difficulty dialog's is the gallery's, any other the home's.
    const bool difficultyClose = command == "click" && line.ArgCount() == 1 &&
                                 line.Arg(0) == "dialog-close" && DialogController::instance &&
                                 DialogController::instance->IsDialogShowing(DialogType::Difficulty);
    // With the difficulty dialog up, `click dialog-close` skips this handler and is offered to the
    // gallery next; with another dialog or none it is offered here first.
    if (!difficultyClose && _home->Handles(line)) return _home->Execute(line);
    if (_gallery->Handles(line)) return _gallery->Execute(line, out);
    // Must come before the general puzzle check below, which would press the button but print no
    // answer. The press itself is still the puzzle handler's work.
    if (command == "click" && line.ArgCount() == 1 && line.Arg(0) == "hint") {
        if (auto ok = _puzzle->Execute(line); !ok) return ok;
        const HintGuide* guide = HintGuide::instance.Get();
        // A missing guide counts the same as a guide showing nothing: the answer is "hint (none)"
        // and the run goes on.
        const std::optional<int> tile = guide ? guide->Showing() : std::nullopt;
        if (!tile) {
            out << "hint (none)\n";
            return R::Ok();
        }
        // A tile was found, so the guide is not null here. The cell is read without a check, which
        // relies on it being set whenever Showing() gives a tile.
        const Vec2 cell = *guide->ShowingCell();
        out << "hint " << *tile << " cell " << DriverLine::Number(cell.x) << ' ' << DriverLine::Number(cell.y)
            << '\n';
        return R::Ok();
    }
    // This handler is asked by command word alone, not by the whole line, so it stays last to
    // leave the more specific forms to the others.
    if (_puzzle->Handles(command)) return _puzzle->Execute(line);
    return R::Error("unknown command '" + command + "'");
}

// `pref` and `best` take further arguments, so they are dealt with before the check that allows
// exactly one.
Result<void> ScriptDriver::Dump(const DriverLine& line, std::ostream& out) {
    using R = Result<void>;
    constexpr const char* Usage =
        "dump progress|status|hints|pref KEY|best PACK PHOTO|tray|board|pieces|zoom|sounds|audio|events|"
        "queue|telemetry|ads|log|gallery|dialog|home|myworks|dialogs|opened|scene|catalogue|remote|toasts|"
        "cache|"
        "damage|frames|settings|layout|focus";
    if (line.ArgCount() < 1) return R::Error(std::string("usage: ") + Usage);
    const std::string& what = line.Arg(0);
    if (what == "pref") {
        if (auto ok = line.ExpectArgs(2, 2, "dump pref KEY"); !ok) return ok;
        return DumpPref(line.Arg(1), out);
    }
    if (what == "best") {
        if (auto ok = line.ExpectArgs(3, 3, "dump best PACK PHOTO"); !ok) return ok;
        // Pack and photo are joined into the full name the records are looked up by: "Nature" and
        // "aqua_s.jpg" give "Nature_aqua_s.jpg".
        DumpBest(line.Arg(1) + '_' + line.Arg(2), out);
        return R::Ok();
    }
    if (auto ok = line.ExpectArgs(1, 1, Usage); !ok) return ok;
    // Asked before the chain below, so a name the startup handler claims never reaches it.
    if (_startup->Dumps(what)) return _startup->Dump(what, out);
    if (what == "progress") {
        out << "progress " << Prefs::GetCurrentProgress() << '\n';
    } else if (what == "hints") {
        out << "hints " << Prefs::CurrentHints() << '\n';
    } else if (what == "status") {
        out << "status " << Prefs::GetCurrentStatus() << '\n';
    } else if (what == "log") {
        DumpLog(out);
    } else if (what == "sounds") {
        DumpSounds(out);
    } else if (what == "audio") {
        DumpAudio(out);
    } else if (what == "events") {
        DumpEvents(out);
    } else if (what == "queue") {
        AnalyticsService& analytics = AnalyticsSink::Service();
        out << "queue " << analytics.Queue().Count() << " uploaded " << analytics.Uploaded() << '\n';
    } else if (what == "telemetry") {
        return DumpTelemetry(out);
    } else if (what == "ads") {
        for (const std::string& entry : AdsController::TakeRecord()) out << "ad " << entry << '\n';
        HouseAds* ads = HouseAds::instance.Get();
        // Printed even without an ad service, as "none", so a script can count on this closing
        // line.
        out << "ad showing " << (ads ? ads->Showing() : std::string("none")) << '\n';
    } else if (what == "tray") {
        return _puzzle->DumpTray(out);
    } else if (what == "board") {
        return _puzzle->DumpBoard(out);
    } else if (what == "pieces") {
        return _puzzle->DumpPieces(out);
    } else if (what == "zoom") {
        return _puzzle->DumpZoom(out);
    } else if (what == "gallery") {
        return _gallery->DumpGallery(out);
    } else if (what == "dialog") {
        return _gallery->DumpDialog(out);
    } else if (what == "home" || what == "myworks" || what == "dialogs") {
        // Before the first frame the screen has not started yet.
        if (!_frames.AnyFrame()) _frames.Step();
        if (what == "myworks") return _home->DumpMyWorks(out);
        if (what == "dialogs") {
            _home->DumpDialogs(out);
            return R::Ok();
        }
        return _home->DumpHome(out);
    } else if (what == "opened") {
        _home->DumpOpened(out);
    } else if (what == "focus") {
        if (!_frames.AnyFrame()) _frames.Step();
        _keys->DumpFocus(out);
    } else if (what == "layout") {
        if (!_frames.AnyFrame()) _frames.Step();
        DriverLayout(_engine).Dump(out);
    } else if (what == "settings") {
        out << AccessibilitySettings::Read(&_engine.GetLog()).Describe();
    } else if (what == "frames") {
        out << "frames drawn " << _engine.FramesDrawn() << '\n';
    } else if (what == "damage") {
        out << "damage checked " << _engine.DamageChecks() << " differ " << _engine.DamageMismatches()
            << '\n';
    } else {
        return R::Error("nothing called '" + what + "' to dump; " + Usage);
    }
    return R::Ok();
}

// Finds the stored kind by trying text, then float, then int. For a stored int 7 the text read
// gives back the "\0" default, the float read gives NaN, and the int read prints 7. Missing keys
// are answered first, so a returned default can only mean another kind.
Result<void> ScriptDriver::DumpPref(const std::string& key, std::ostream& out) {
    const PrefStore& store = Prefs::Store();
    if (!store.HasKey(key)) {
        out << "pref " << key << " (missing)\n";
        return Result<void>::Ok();
    }
    // The store reads a key of another kind as the given default, so a default that no stored
    // text can equal tells the kinds apart.
    const std::string noText(1, '\0');
    // The default is one NUL character, not an empty string, so a stored empty text is still
    // recognised as text.
    std::string text = store.GetString(key, noText);
    out << "pref " << key << ' ';
    if (text != noText) {
        out << text << '\n';
    } else if (float f = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN()); !std::isnan(f)) {
        out << DriverLine::Number(f) << '\n';
    } else {
        out << store.GetInt(key) << '\n';
    }
    return Result<void>::Ok();
}

// One line per record and nothing at all when there is none. The difficulty is printed as its enum
// number, so reordering that enum would change the answers scripts read.
void ScriptDriver::DumpBest(const std::string& photoFullName, std::ostream& out) {
    for (const PersonalBests::Entry& e : PersonalBests::AllOf(photoFullName, &_engine.GetLog()))
        out << "best " << static_cast<int>(e.difficulty) << ' ' << e.best.seconds << ' ' << e.best.count
            << " rotation " << (e.mode.rotation ? "on" : "off") << (e.mode.hints ? " hints" : "") << '\n';
}

void ScriptDriver::DumpLog(std::ostream& out) {
    for (const Log::Entry& entry : _engine.GetLog().TakeProblems())
        out << "log " << Log::LevelName(entry.level) << ' ' << OneLine(entry.text) << '\n';
}

void ScriptDriver::DumpSounds(std::ostream& out) {
    const Audio& audio = _engine.GetAudio();
    const auto& records = audio.Records();
    // Someone else may have cleared the record; then everything in it is new.
    if (_soundsSeen > records.size()) _soundsSeen = 0;
    // With 5 records seen and 8 present, this looks at indexes 5 to 7. If the record was cleared
    // and now holds 2, the mark has just gone back to 0 and both are looked at.
    for (std::size_t i = _soundsSeen; i < records.size(); ++i) {
        const AudioRecord& r = records[i];
        if (r.channel != AudioRecord::Channel::Effects || r.action != AudioRecord::Action::Play) continue;
        out << "sound " << r.clip << ' ' << DriverLine::Number(r.volume) << '\n';
    }
    // Moves past all the records, including the music and non-play ones skipped above, so they are
    // not looked at again.
    _soundsSeen = records.size();
}

void ScriptDriver::DumpAudio(std::ostream& out) {
    const Audio& audio = _engine.GetAudio();
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    out << "audio output " << audio.Output() << '\n';
    const auto& clip = audio.MusicClip();
    // Loading is tested first, so a clip that reports both loading and playing is shown as
    // "loading".
    const char* state = audio.MusicLoading() ? "loading" : audio.MusicPlaying() ? "playing" : "stopped";
    // A negative position means there is none to report and is printed as "none" below.
    const double at = audio.MusicSeconds();
    out << "audio music " << (clip ? clip->Name() : std::string("(none)")) << ' ' << state << " volume "
        << DriverLine::Number(audio.MusicVolume()) << " muted " << onOff(audio.MusicMuted()) << " at "
        << (at >= 0 ? DriverLine::Number(static_cast<float>(at)) : std::string("none")) << '\n';
    out << "audio effects volume " << DriverLine::Number(audio.EffectsVolume()) << " muted "
        << onOff(audio.EffectsMuted()) << '\n';
}

// The mark is a queue id, not an index, so it stays valid when entries leave the front of the
// queue. It advances with each printed event, which relies on the events coming in ascending id
// order.
void ScriptDriver::DumpEvents(std::ostream& out) {
    for (const auto& queued : AnalyticsSink::QueuedAfter(_lastEventId)) {
        out << OneLine(queued.event.ToLine()) << '\n';
        _lastEventId = queued.id;
    }
}

// Each reason the click cannot happen has its own error, and any of them ends the run, so a script
// should wait until the button is there before clicking.
Result<void> ScriptDriver::ClickAd(bool close) {
    using R = Result<void>;
    HouseAds* ads = HouseAds::instance.Get();
    if (!ads) return R::Error("no advertising service in this run");
    GameObject* button = nullptr;
    if (close) {
        if (ads->Showing() != "interstitial") return R::Error("no interstitial is shown");
        button = ads->CloseButton();
        // The advert can be showing before its close button exists, so this case is told apart
        // from no interstitial at all.
        if (!button) return R::Error("the interstitial's close button has not appeared yet");
    } else {
        button = ads->PlayButton();
        if (!button) return R::Error("no advert is shown");
    }
    // Pressed through the pointer like any other button, where nothing covers it.
    auto at = DriverPuzzleView(_engine).UncoveredPoint(*button);
    if (!at)
        return R::Error(std::string("the advert's ") + (close ? "close" : "Play") + " button is covered");
    _pointer.Click(*at, 6);
    // A click opens the advert's pack: let the scene change play out.
    _frames.Wait(close ? 0.1f : 1.0f);
    return R::Ok();
}

// Unlike `dump ads`, a missing controller is an error here and ends the run. Percentiles are asked
// for as fractions: 0.5 is the median and 0.99 the slow end.
Result<void> ScriptDriver::DumpTelemetry(std::ostream& out) {
    TelemetryController* telemetry = TelemetryController::instance.Get();
    if (!telemetry) return Result<void>::Error("no telemetry in this run (no game-master object yet)");
    const FrameTuner& tuner = telemetry->Tuner();
    const FrameHistogram& frames = tuner.RunHistogram();
    out << "telemetry frames " << frames.Frames() << " p50 " << DriverLine::Number(frames.Percentile(0.5))
        << " p99 " << DriverLine::Number(frames.Percentile(0.99)) << " uploads " << tuner.Uploads() << '\n';
    return Result<void>::Ok();
}

Result<void> ScriptDriver::Screenshot(const std::string& path) {
    // Before the first frame there is nothing to write yet.
    if (!_frames.AnyFrame()) _frames.Step();
    if (!_engine.Screenshot(path))
        return Result<void>::Error("cannot write the screenshot " + path + " (see the log)");
    return Result<void>::Ok();
}

// Each call builds a new driver, so the marks for sounds and events start afresh with every
// script.
int RunScriptDriver(Engine& engine, std::istream& script, std::ostream& out, std::ostream& err) {
    ScriptDriver driver(engine);
    return driver.Run(script, out, err);
}

}  // namespace pf
