#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/driver_puzzle_view.h"
#include "platform/result.h"

namespace pf {

class DriverFrames;
class DriverLine;
class DriverPointer;
class GameObject;

// The script driver's Home, My Works and dialog commands, played with the pointer only: click on
// the named buttons of Home and the dialogs, resume, and the home, myworks, dialogs and opened
// dumps (see the README's "Script driver"). It records the addresses the game hands to the
// device's address handler; headless, nothing is opened.
class DriverHome {
public:
    static constexpr float ClickLimit = 3;
    static constexpr float ResumeLimit = 60;

    DriverHome(DriverFrames& frames, DriverPointer& pointer);

    // The click names this part answers for.
    static bool IsHomeName(const std::string& name);
    bool Handles(const DriverLine& line) const;
    Result<void> Execute(const DriverLine& line);

    Result<void> DumpHome(std::ostream& out) const;
    Result<void> DumpMyWorks(std::ostream& out) const;
    void DumpDialogs(std::ostream& out) const;
    void DumpOpened(std::ostream& out);

private:
    Result<void> Click(const std::string& name);
    Result<void> Resume(const std::string& pack, const std::string& photo);
    // The shown object of that script name: active, visible, on screen.
    GameObject* Shown(const std::string& name) const;
    Result<void> Tap(GameObject& object, const std::string& what);
    void Settle(float limit);

    DriverFrames& _frames;
    DriverPointer& _pointer;
    DriverPuzzleView _view;
    std::vector<std::string> _opened;
    std::size_t _openedSeen = 0;
};

}  // namespace pf
