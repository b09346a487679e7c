#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/game_process.h"
#include "e2e/game_window.h"
#include "e2e/shot.h"
#include "e2e/x_server.h"
#include "platform/result.h"

namespace pf::e2e {

// One end-to-end test's game: the built binary on a private X server, a fresh data directory and
// an output folder for what a failed step saw. The game is only ever seen through its window's
// pixels and its read-only test status file, and only ever touched through X input.
class GameSession {
public:
    using Status = nlohmann::json;

    // outputDir is emptied; the data directory lives inside it.
    GameSession(XServer& server, std::string binary, std::string outputDir);
    ~GameSession();

    const std::string& OutputDir() const { return _outputDir; }
    std::string DataDir() const { return _outputDir + "/data"; }

    // Sets (or with none, unsets) a variable of the environment of the games launched from now on.
    void SetEnvironment(std::string name, std::optional<std::string> value) {
        _environment.emplace_back(std::move(name), std::move(value));
    }
    // Starts the game with the session's data directory and --test-status, and waits for its
    // window.
    Result<void> Launch(const std::vector<std::string>& args);
    // Closes the window as a user would and waits for the game to end; its exit status.
    Result<int> CloseWindow(double seconds);
    // The game's window; found again when the one seen before is gone (a renderer may replace
    // the first window it was given).
    GameWindow& Window();

    // The status file as it is now; none before the game wrote it.
    std::optional<Status> ReadStatus() const;
    // Waits until the status file satisfies done; a timeout fails the step (see Fail).
    Result<Status> WaitForStatus(const std::string& step, const std::function<bool(const Status&)>& done,
                                 double seconds);
    // Waits for the named control to be shown (the status file's "controls") and clicks its
    // middle; the status it was clicked in.
    Result<Status> ClickControl(const std::string& name, double seconds);
    // Waits until at least share of the box's pixels differ from before.
    Result<Shot> WaitForChange(const std::string& step, const Shot& before, Box box, double seconds,
                               double share = 0.02);
    // Waits until the box looks the same in shots 0.15 s apart (effects such as a
    // join's flash have played out); that last shot.
    Result<Shot> WaitForStill(const std::string& step, Box box, double seconds);
    // Runs act while the game is stopped, as one long frame: the X input act makes waits, and
    // the game takes all of it in its next frame.
    void WhileStopped(const std::function<void()>& act);
    // Saves the window's pixels as <step>.png and the last status beside it, and gives the error.
    std::string Fail(const std::string& step, const std::string& why) const;

private:
    XServer& _server;
    std::string _binary;
    std::string _outputDir;
    int _launches = 0;
    GameProcess::Environment _environment;
    std::unique_ptr<GameProcess> _process;
    std::optional<GameWindow> _window;
};

}  // namespace pf::e2e
