#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace pf::e2e {

// The built game running on a display, its output kept in a log file; killed on destruction if
// it is still running.
class GameProcess {
public:
    // Changes to the game's environment: a name set to a value, or unset (none).
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    static Result<std::unique_ptr<GameProcess>> Launch(const std::string& binary,
                                                       const std::vector<std::string>& args,
                                                       const std::string& display, const std::string& logPath,
                                                       const Environment& environment = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return _pid; }
    bool Running();
    // The exit status once it has ended within the time; none if it is still running.
    std::optional<int> WaitExit(double seconds);

private:
    explicit GameProcess(pid_t pid) : _pid(pid) {}

    pid_t _pid;
    std::optional<int> _status;
};

}  // namespace pf::e2e
