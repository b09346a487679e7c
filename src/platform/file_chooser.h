#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

// The desktop's own file chooser for pictures, open beside the game: the XDG desktop portal's
// FileChooser over the session bus where a portal is there, else zenity, else kdialog. The
// chooser runs on a thread of its own, so the game goes on drawing; Poll hands over what was
// chosen on the main thread. zenity and kdialog are started with an argument vector (no shell),
// found on PATH.
class FileChooser {
public:
    enum class Route { Portal, Zenity, Kdialog, None };
    struct Outcome {
        Route route = Route::None;
        std::vector<std::string> paths;  // empty: cancelled, or failed (error says why)
        std::string error;
    };

    FileChooser();
    ~FileChooser();  // a chooser still open is closed
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // Which route this desktop offers now: asks the session bus whether a portal runs or can be
    // started, and looks for the programs on PATH.
    static Route Available();
    static const char* RouteName(Route route);

    // Opens the chooser on route; false when one is open already or the route is None.
    bool Open(Route route, const std::string& title);
    bool IsOpen() const;
    // The outcome, once the chooser has closed (once).
    std::optional<Outcome> Poll();

    // The paths of file:// addresses (as the portal answers), percent-decoded; others skipped.
    static std::vector<std::string> PathsOfUris(const std::vector<std::string>& uris);
    // The paths a program printed, one a line.
    static std::vector<std::string> PathsOfLines(const std::string& text);

    struct Shared;

private:
    std::shared_ptr<Shared> _shared;
};

}  // namespace pf
