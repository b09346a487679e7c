#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class DataDir;
class Log;

// Facts about this device and this build, and the desktop's address handler.
class Device {
public:
    // Starts the handler program with this argument list; false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // dataDir may be null (no data directory): the identifier then lasts for this run only.
    Device(DataDir* dataDir, Log& log, Launcher launcher = SpawnDetached);

    // A random identifier made on first run and kept in the data directory as "device_id".
    const std::string& UniqueId();
    static std::string Version();

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }

    // Replaces the handler starter (headless runs and tests open nothing for real).
    void SetLauncher(Launcher launcher) { _launcher = std::move(launcher); }

    // Hands http, https and mailto addresses to xdg-open; anything else is refused and logged.
    bool OpenUrl(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);

    // Seconds since 1970 of the local wall-clock time (UTC plus the current offset).
    static double LocalClockSeconds();
    static double LocalClockSeconds(std::time_t utc);

    // posix_spawnp without a shell; the child is reaped in the background.
    static bool SpawnDetached(const std::vector<std::string>& argv);

private:
    DataDir* _dataDir;
    Log& _log;
    Launcher _launcher;
    std::string _uniqueId;
    int _targetFrameRate = 60;
};

}  // namespace pf
