#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "driver/driver_frames.h"
#include "driver/driver_pointer.h"
#include "platform/result.h"

namespace pf {

class Engine;
class DriverHome;
class DriverKeys;
class DriverLine;
class DriverGallery;
class DriverPuzzle;
class DriverStartup;

// Plays a script of player actions and queries against the game's real scenes (see the README's
// "Script driver"). Lines run in order as they arrive; answers go to `out` one per line, flushed
// at once so another program can drive the game interactively. The first line that cannot be
// carried out prints "error LINE: WHY" to `err` and ends the run.
class ScriptDriver {
public:
    explicit ScriptDriver(Engine& engine);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // 0 at the end of the script or at `quit`, 2 after an error line.
    int Run(std::istream& script, std::ostream& out, std::ostream& err);

    // One line; `quit` is reported through quitRequested.
    Result<void> Execute(const DriverLine& line, std::ostream& out, bool& quitRequested);

private:
    Result<void> Dump(const DriverLine& line, std::ostream& out);
    Result<void> DumpPref(const std::string& key, std::ostream& out);
    void DumpBest(const std::string& photoFullName, std::ostream& out);
    void DumpLog(std::ostream& out);
    void DumpSounds(std::ostream& out);
    void DumpAudio(std::ostream& out);
    void DumpEvents(std::ostream& out);
    Result<void> DumpTelemetry(std::ostream& out);
    // `click ad` (the advert shown) and `click ad-close` (the interstitial's close button).
    Result<void> ClickAd(bool close);
    Result<void> Screenshot(const std::string& path);

    Engine& _engine;
    DriverFrames _frames;
    DriverPointer _pointer;
    std::unique_ptr<DriverPuzzle> _puzzle;
    std::unique_ptr<DriverHome> _home;
    std::unique_ptr<DriverStartup> _startup;
    std::unique_ptr<DriverGallery> _gallery;
    std::unique_ptr<DriverKeys> _keys;
    std::size_t _soundsSeen = 0;
    std::int64_t _lastEventId = 0;  // the queue id of the last event dumped
};

// The entry point the command line calls for `--script FILE`.
int RunScriptDriver(Engine& engine, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace pf
