/*
 * Plays the page's sound through the mixer and downloads a music file when it is first needed.
 * Open starts the mixer, then hooks page listeners onto its audio context; these call back into
 * OutputRunning, and a finished download into Fetched. PlayMusic starts a clip at once or leaves
 * it in _wanted, and FetchWanted turns that into one download at a time, whose path stays in
 * _fetching until Fetched clears it.
 */
#include "platform/browser_audio_backend.h"

#include <SDL_mixer.h>
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/audio_clip.h"
#include "platform/log.h"
#include "platform/mixer_audio_backend.h"

namespace pf {

namespace {
// EM_JS takes its parameters' names by their text: a function pointer needs a one-word type.
using Running = void (*)(void*);
using FetchDone = void (*)(void*, int);
}  // namespace

// clang-format off
// SDL's Web Audio output made the context; SDL resumes it only on the first touchstart, which a
// browser does not count as a gesture (touchend does), and then stops listening. Here every
// gesture resumes it until it runs.
EM_JS(int, pf_audio_watch, (void* owner, Running running), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return 0;
    var audio = { owner: owner, ctx: ctx, resumeWhenShown: false,
                  events: ["pointerdown", "pointerup", "touchend", "mousedown", "keydown", "click"] };
    audio.wake = function () {
        // The listeners stay attached, so a refused resume is swallowed and the next gesture tries
        // again.
        if (ctx.state === "suspended" && document.visibilityState !== "hidden") ctx.resume().catch(function () {});
    };
    audio.visibility = function () {
        if (document.visibilityState === "hidden") {
            // A context that was not running when the tab was hidden leaves resumeWhenShown unset,
            // so showing the tab does not try to start sound that still waits for a gesture.
            if (ctx.state !== "running") return;
            audio.resumeWhenShown = true;
            ctx.suspend();
        } else if (audio.resumeWhenShown) {
            audio.resumeWhenShown = false;
            ctx.resume().catch(function () {});
        }
    };
    audio.changed = function () {
        if (ctx.state === "running" && audio.owner) dynCall("vi", running, [audio.owner]);
    };
    audio.events.forEach(function (e) { window.addEventListener(e, audio.wake, true); });
    document.addEventListener("visibilitychange", audio.visibility);
    ctx.addEventListener("statechange", audio.changed);
    Module.piecefulAudio = audio;
    return 1;
});
// Removing a listener needs the same function object and capture flag as adding it, hence the
// functions kept in the audio record.
EM_JS(void, pf_audio_unwatch, (), {
    var audio = Module.piecefulAudio;
    if (!audio) return;
    audio.owner = 0;
    audio.events.forEach(function (e) { window.removeEventListener(e, audio.wake, true); });
    document.removeEventListener("visibilitychange", audio.visibility);
    audio.ctx.removeEventListener("statechange", audio.changed);
    Module.piecefulAudio = undefined;
});
EM_JS(char*, pf_audio_state, (), {
    var audio = Module.piecefulAudio;
    return stringToNewUTF8(audio ? audio.ctx.state : "none");
});
// The file's path in the page's file system is its path on the site; it lands whole (written
// aside, then renamed).
EM_JS(void, pf_audio_fetch, (void* owner, const char* path, int delayMs, FetchDone done), {
    var file = UTF8ToString(path);
    var url = file.charAt(0) === "/" ? file.substring(1) : file;
    var finish = function (ok) {
        // A download can outlive the backend that asked for it, so the owner is compared before
        // calling back into it. The file is kept either way.
        var audio = Module.piecefulAudio;
        if (audio && audio.owner === owner) dynCall("vii", done, [owner, ok]);
    };
    setTimeout(function () {
        fetch(url).then(function (r) {
            if (!r.ok) throw new Error("HTTP status " + r.status);
            return r.arrayBuffer();
        }).then(function (bytes) {
            // For "/music/a.ogg" the bytes go to "/music/.a.ogg" first, so a failed write leaves
            // nothing under the name PlayMusic looks for.
            var slash = file.lastIndexOf("/");
            var aside = file.substring(0, slash + 1) + "." + file.substring(slash + 1);
            FS.mkdirTree(file.substring(0, slash));
            FS.writeFile(aside, new Uint8Array(bytes));
            FS.rename(aside, file);
            finish(1);
        }).catch(function (e) {
            console.warn("pieceful: cannot fetch the music " + url + ": " + e.message);
            finish(0);
        });
    }, delayMs);
});
// clang-format on

namespace {
constexpr int RetryMs = 5000;
}  // namespace

std::unique_ptr<BrowserAudioBackend> BrowserAudioBackend::Open(Log& log, std::string& error) {
    auto mixer = MixerAudioBackend::Open(error);
    if (!mixer) return nullptr;
    std::unique_ptr<BrowserAudioBackend> backend(new BrowserAudioBackend(std::move(mixer), log));
    // The context exists only once the mixer has opened, so this comes second. The page keeps the
    // raw pointer, which stays valid when the unique_ptr moves to the caller.
    if (!pf_audio_watch(backend.get(), &BrowserAudioBackend::OutputRunning)) {
        error = "the page has no AudioContext";
        return nullptr;
    }
    return backend;
}

BrowserAudioBackend::BrowserAudioBackend(std::unique_ptr<MixerAudioBackend> mixer, Log& log)
    : _mixer(std::move(mixer)), _log(log) {}

BrowserAudioBackend::~BrowserAudioBackend() {
    // Runs before _mixer is destroyed, so no page callback reaches a half-destroyed backend.
    pf_audio_unwatch();
}

void BrowserAudioBackend::PlayEffect(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) {
    _mixer->PlayEffect(clip, volume, muted);
}

void BrowserAudioBackend::SetEffectsVolume(float volume, bool muted) {
    _mixer->SetEffectsVolume(volume, muted);
}

void BrowserAudioBackend::PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool muted) {
    _wanted.reset();
    _musicVolume = volume;
    _musicMuted = muted;
    std::error_code ec;
    // Silent clips and clips without a file have nothing to download. An error from exists counts
    // as absent and leads to a fetch, not an exception.
    if (clip->IsSilent() || clip->File().empty() || std::filesystem::exists(clip->File(), ec)) {
        StartMusic(clip);
        return;
    }
    _mixer->StopMusic();
    _wanted = clip;
    // May do nothing yet: if the output is not running, OutputRunning repeats the call, and if
    // another file is on its way, Fetched does.
    FetchWanted(0);
}

void BrowserAudioBackend::SetMusicVolume(float volume, bool muted) {
    // Kept for a track still downloading, which StartMusic begins with the latest values.
    _musicVolume = volume;
    _musicMuted = muted;
    _mixer->SetMusicVolume(volume, muted);
}

void BrowserAudioBackend::StopMusic() {
    // A download under way is not cancelled; its file lands, but with nothing wanted Fetched does
    // not start it.
    _wanted.reset();
    _mixer->StopMusic();
}

std::string BrowserAudioBackend::Output() const {
    char* state = pf_audio_state();
    std::string copy = state ? state : "none";
    std::free(state);
    return copy;
}

double BrowserAudioBackend::MusicSeconds() const {
    return _mixer->MusicSeconds();
}

void BrowserAudioBackend::StartMusic(const std::shared_ptr<const AudioClip>& clip) {
    _mixer->PlayMusic(clip, _musicVolume, _musicMuted);
    if (!clip->IsSilent() && !Mix_PlayingMusic())
        _log.Warning("Music " + clip->Name() + " cannot be played (" + Mix_GetError() + ")");
}

// Only once the output runs: music that nobody can hear yet is not worth its download.
void BrowserAudioBackend::FetchWanted(int delayMs) {
    if (!_wanted || !_fetching.empty() || Output() != "running") return;
    _fetching = _wanted->File();
    pf_audio_fetch(this, _fetching.c_str(), delayMs, &BrowserAudioBackend::Fetched);
}

void BrowserAudioBackend::OutputRunning(void* self) {
    static_cast<BrowserAudioBackend*>(self)->FetchWanted(0);
}

void BrowserAudioBackend::Fetched(void* self, int ok) {
    auto* backend = static_cast<BrowserAudioBackend*>(self);
    // Emptied first, since FetchWanted returns early while a path is set.
    const std::string file = std::exchange(backend->_fetching, {});
    if (!ok) {
        if (!backend->_warned)
            backend->_log.Warning("Music " + file + " cannot be fetched; trying again every " +
                                  std::to_string(RetryMs / 1000) + " s");
        backend->_warned = true;
        // Retries whatever is wanted now, which may not be the file that failed. With nothing
        // wanted or the output stopped, the retries end until PlayMusic or OutputRunning begins
        // again.
        backend->FetchWanted(RetryMs);
        return;
    }
    if (backend->_wanted && backend->_wanted->File() == file) {
        auto clip = std::exchange(backend->_wanted, nullptr);
        backend->StartMusic(clip);
    } else {
        backend->FetchWanted(0);  // another track was asked for while this one came
    }
}

}  // namespace pf
