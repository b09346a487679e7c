/*
 * Drives a running game from outside, through its window and the status file it writes. Launch
 * must succeed first: it starts the process and finds the window that the clicks and captures go
 * through. The waiting methods poll the status or the screen until a condition holds or a deadline
 * passes. When a wait runs out, Fail builds the error text and saves the screen and the last
 * status for whoever reads the result.
 */
#include "e2e/game_session.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace pf::e2e {

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

// The cast is needed because adding seconds held as a double gives a time point that does not
// convert to the clock's own type.
Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}
}  // namespace

GameSession::GameSession(XServer& server, std::string binary, std::string outputDir)
    : _server(server), _binary(std::move(binary)), _outputDir(std::move(outputDir)) {
    std::error_code ec;
    // Wiped once per session and not in Launch, so a second launch finds the logs of the first.
    // Errors are ignored here.
    fs::remove_all(_outputDir, ec);
    fs::create_directories(DataDir(), ec);
}

GameSession::~GameSession() = default;

Result<void> GameSession::Launch(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--data-dir", DataDir(), "--test-status"};
    all.insert(all.end(), args.begin(), args.end());
    // An old status must not pass for the new run's.
    std::error_code ec;
    fs::remove(fs::path(DataDir()) / "test_status.json", ec);
    const std::string log = _outputDir + "/game-" + std::to_string(++_launches) + ".log";
    auto launched = GameProcess::Launch(_binary, all, _server.DisplayName(), log, _environment);
    if (!launched.ok()) return Result<void>::Error(launched.error());
    // A game left from an earlier launch is destroyed by this assignment, which kills it if it is
    // still running.
    _process = std::move(launched.value());
    auto window = GameWindow::Find(_server.Connection(), _process->Pid(), 15);
    if (!window.ok()) {
        // Gives a game that is crashing a moment to end, so that its log is complete and can go
        // into the error. The log is quoted only if the game has ended.
        _process->WaitExit(0.2);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return Result<void>::Error(window.error() +
                                   (_process->Running() ? "" : "; the game ended: " + text.str()));
    }
    _window = window.value();
    return Result<void>::Ok();
}

// A width of 0 is taken to mean that the known window is gone while the game lives on, so it is
// looked for again for up to 5 seconds. If none is found the old one is returned. Needs a window
// from an earlier Launch that has not been closed since.
GameWindow& GameSession::Window() {
    if (_window && _window->Size().x == 0 && _process && _process->Running())
        if (auto again = GameWindow::Find(_server.Connection(), _process->Pid(), 5); again.ok())
            _window = again.value();
    return *_window;
}

Result<int> GameSession::CloseWindow(double seconds) {
    if (!_process || !_window) return Result<int>::Error("no game is running");
    _window->Close();
    auto status = _process->WaitExit(seconds);
    if (!status) return Result<int>::Error(Fail("close", "the game did not end after its window was closed"));
    // Dropped only after the game has ended; on a timeout the window stays, so Fail can still
    // capture it.
    _window.reset();
    return Result<int>::Ok(*status);
}

std::optional<GameSession::Status> GameSession::ReadStatus() const {
    // The game replaces the file whole, so a read never sees half of one.
    std::ifstream in(fs::path(DataDir()) / "test_status.json");
    if (!in) return std::nullopt;
    // With exceptions turned off, text that does not parse gives a discarded value, which is
    // reported as no status, and a waiting caller simply tries again.
    Status status = Status::parse(in, nullptr, false);
    if (status.is_discarded()) return std::nullopt;
    return status;
}

Result<GameSession::Status> GameSession::WaitForStatus(const std::string& step,
                                                       const std::function<bool(const Status&)>& done,
                                                       double seconds) {
    const auto deadline = After(seconds);
    while (Clock::now() < deadline) {
        // The status is looked at before the process, so one written just before the game ended
        // can still meet the condition.
        if (auto status = ReadStatus(); status && done(*status)) return Result<Status>::Ok(*status);
        if (_process && !_process->Running()) return Result<Status>::Error(Fail(step, "the game ended"));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return Result<Status>::Error(
        Fail(step, "the game's status did not come within " + std::to_string(seconds) + " s"));
}

Result<GameSession::Status> GameSession::ClickControl(const std::string& name, double seconds) {
    auto shown = WaitForStatus(
        "click-" + name,
        [&](const Status& s) { return s.contains("controls") && s["controls"].contains(name); }, seconds);
    if (!shown.ok()) return shown;
    const Status& box = shown.value()["controls"][name];
    // The box holds x, y, width and height, and the click goes to its middle: [100, 40, 61, 20]
    // gives (130, 50). The status returned is the one from before the click.
    Window().Click({box[0].get<int>() + box[2].get<int>() / 2, box[1].get<int>() + box[3].get<int>() / 2});
    return shown;
}

// The caller must capture the earlier shot before it acts, or the change may already be in it.
// Empty captures are skipped, and the wait ends once at least the given share of the box differs.
Result<Shot> GameSession::WaitForChange(const std::string& step, const Shot& before, Box box, double seconds,
                                        double share) {
    const auto deadline = After(seconds);
    while (Clock::now() < deadline) {
        Shot now = Window().Capture();
        if (!now.Empty() && now.Changed(before, box) >= share) return Result<Shot>::Ok(std::move(now));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return Result<Shot>::Error(Fail(step, "nothing changed on screen in (" + std::to_string(box.x) + ", " +
                                              std::to_string(box.y) + ") " + std::to_string(box.width) +
                                              " x " + std::to_string(box.height) + " within " +
                                              std::to_string(seconds) + " s"));
}

// At rest means that two captures in a row, about 150 ms apart, are equal within the box. Each is
// compared with the one just before it, so movement outside the box does not matter.
Result<Shot> GameSession::WaitForStill(const std::string& step, Box box, double seconds) {
    const auto deadline = After(seconds);
    Shot last = Window().Capture();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Shot now = Window().Capture();
        if (!now.Empty() && now.Changed(last, box) == 0) return Result<Shot>::Ok(std::move(now));
        last = std::move(now);
    }
    return Result<Shot>::Error(
        Fail(step, "the screen did not come to rest within " + std::to_string(seconds) + " s"));
}

// Input sent by the action piles up while the game is frozen, so the game finds all of it waiting
// when it wakes. With no running game the action is simply carried out.
void GameSession::WhileStopped(const std::function<void()>& act) {
    if (!_process || !_process->Running()) return act();
    const pid_t pid = _process->Pid();
    kill(pid, SIGSTOP);
    // Stopped for sure before the input starts: its state in /proc turns to T.
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The state follows the command name, which stands in brackets and may itself contain a
        // bracket, so the last one is searched for: in "12 (game) T 1" the T is two characters
        // after it. Text that cannot be read ends the wait, as do 100 tries.
        const auto close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'T') break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    act();
    // The X server has handed every event on before the game wakes.
    (void)Window().Size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGCONT);
}

std::string GameSession::Fail(const std::string& step, const std::string& why) const {
    std::string saved = "; no screenshot (no window)";
    // Uses the stored window and not Window(), which could spend seconds searching again while a
    // failure is being reported.
    if (_window) {
        const std::string png = _outputDir + "/" + step + ".png";
        const Shot shot = _window->Capture();
        if (shot.Empty())
            saved = "; no screenshot (the window could not be read)";
        else if (shot.SavePng(png).ok())
            saved = "; the screen is in " + png;
    }
    // The step names both files, so a second failure under the same step name overwrites the first
    // one's.
    if (auto status = ReadStatus())
        std::ofstream(_outputDir + "/" + step + ".status.json") << status->dump(1);
    return step + ": " + why + saved;
}

}  // namespace pf::e2e
