/*
 * Starts the game as a child process, with its output appended to a log, and follows it until it
 * ends. Launch forks and gives the child's pid to a GameProcess; Running polls that pid and
 * WaitExit repeats the poll up to a deadline. The first poll that finds the child ended stores its
 * status, because a child can be reaped only once.
 */
#include "e2e/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace pf::e2e {

Result<std::unique_ptr<GameProcess>> GameProcess::Launch(const std::string& binary,
                                                         const std::vector<std::string>& args,
                                                         const std::string& display,
                                                         const std::string& logPath,
                                                         const Environment& environment) {
    using R = Result<std::unique_ptr<GameProcess>>;
    const pid_t pid = fork();
    if (pid < 0) return R::Error("cannot fork for the game");
    if (pid == 0) {
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // A test machine has no sound card; the window and input are what is tested.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Applied after the settings above, so a caller can override or unset any of them, the
        // display included.
        for (const auto& [name, value] : environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent. Launch has already succeeded by then, so the failure shows up as exit
        // status 127.
        _exit(127);
    }
    return R::Ok(std::unique_ptr<GameProcess>(new GameProcess(pid)));
}

GameProcess::~GameProcess() {
    if (!Running()) return;
    // SIGKILL cannot be caught, so the wait that follows is short; it reaps the child, which would
    // otherwise stay a zombie.
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
}

bool GameProcess::Running() {
    if (_status) return false;
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) != _pid) return true;
    // A death by signal is reported as the shell does it: SIGKILL, number 9, gives 137.
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

std::optional<int> GameProcess::WaitExit(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return _status;
}

}  // namespace pf::e2e
