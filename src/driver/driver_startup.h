#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "platform/result.h"

namespace pf {

class DriverFrames;
class DriverLine;
class DriverPointer;

// The script driver's start-up commands: `start` (a launch as a player makes it, until Home is
// shown), `net on|off`, and the dumps of the scene, the catalogue, the remote configuration,
// the toasts and the picture cache; and the consent panel's buttons for `click`.
class DriverStartup {
public:
    static constexpr float StartLimitSeconds = 30;

    DriverStartup(DriverFrames& frames, DriverPointer& pointer);

    bool Handles(const DriverLine& line) const;
    Result<void> Execute(const DriverLine& line);
    bool Dumps(const std::string& what) const;
    Result<void> Dump(const std::string& what, std::ostream& out);

private:
    Result<void> Start();
    // consent-accept does nothing while the panel is not shown, so a script may always send it.
    Result<void> ClickConsent(const std::string& name);
    void DumpScene(std::ostream& out) const;
    void DumpCatalogue(std::ostream& out) const;
    void DumpRemote(std::ostream& out) const;
    void DumpToasts(std::ostream& out);
    void DumpCache(std::ostream& out) const;

    DriverFrames& _frames;
    DriverPointer& _pointer;
    std::size_t _toastsSeen = 0;
    std::string _lastProblem;
};

}  // namespace pf
