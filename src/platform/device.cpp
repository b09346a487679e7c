/*
 * Keeps a random identifier for this device across runs, gives the build's version and the local
 * clock, and passes addresses to the desktop's handler. The identifier is settled on the first
 * request and then held in memory. OpenUrl lets IsOpenableUrl decide before it calls the launcher,
 * so a refused address starts no program. Trouble with the identifier file or the launcher is
 * logged as a warning.
 */
#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <thread>

#include "platform/data_dir.h"
#include "platform/log.h"

extern char** environ;

namespace pf {

namespace {

constexpr const char* IdFile = "device_id";

// Accepts exactly the form NewId makes; capital letters are refused.
bool IsId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string NewId() {
    std::random_device entropy;  // the kernel's generator, not a clock-seeded one
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = entropy();
        // Four words of eight hex digits give the 32 that IsId asks for. The lowest four bits come
        // first: 0x1F becomes "f1000000".
        for (int k = 0; k < 8; ++k) id += digits[(word >> (k * 4)) & 0xF];
    }
    return id;
}

}  // namespace

Device::Device(DataDir* dataDir, Log& log, Launcher launcher)
    : _dataDir(dataDir), _log(log), _launcher(std::move(launcher)) {}

const std::string& Device::UniqueId() {
    if (!_uniqueId.empty()) return _uniqueId;
    if (_dataDir && _dataDir->Exists(IdFile)) {
        auto stored = _dataDir->ReadText(IdFile);
        // A failed read becomes empty text, which IsId refuses, so both kinds of bad file take the
        // same way to a new identifier.
        std::string text = stored.ok() ? stored.value() : "";
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (IsId(text)) return _uniqueId = text;
        _log.Warning("The device identifier file is unreadable (" +
                     (stored.ok() ? "not an identifier" : stored.error()) + "); making a new one");
    }
    _uniqueId = NewId();
    if (_dataDir) {
        // If this fails, the identifier still holds for the rest of the run.
        auto written = _dataDir->WriteText(IdFile, _uniqueId + "\n");
        if (!written.ok()) _log.Warning("Cannot keep the device identifier: " + written.error());
    }
    return _uniqueId;
}

std::string Device::Version() {
    return PIECEFUL_VERSION;
}

bool Device::IsOpenableUrl(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    // Schemes ignore case, so "HTTPS:" passes as well. The unsigned char parameter keeps negative
    // values away from tolower.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string_view rest = url.substr(colon + 1);
    // Control characters (a newline, a NUL) have no place in an address and could confuse the handler.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    if (scheme == "http" || scheme == "https") return rest.starts_with("//") && rest.size() > 2;
    if (scheme == "mailto") return !rest.empty();
    return false;
}

bool Device::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        _log.Warning("Refused to open \"" + std::string(url) +
                     "\": only http, https and mailto addresses are opened");
        return false;
    }
    // The address is an argument of its own. With SpawnDetached, success means that the program
    // started, not that a page opened.
    if (!_launcher({"xdg-open", std::string(url)})) {
        _log.Warning("Cannot start xdg-open for " + std::string(url));
        return false;
    }
    return true;
}

double Device::LocalClockSeconds(std::time_t utc) {
    std::tm local{};
    localtime_r(&utc, &local);
    // tm_gmtoff is in seconds east of UTC, daylight saving included: 1000 at one hour east gives
    // 4600.
    return static_cast<double>(utc) + static_cast<double>(local.tm_gmtoff);
}

double Device::LocalClockSeconds() {
    return LocalClockSeconds(std::time(nullptr));
}

bool Device::SpawnDetached(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs; the web game installs the browser's window.open instead.
    (void)argv;
    return false;
#else
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the spawn call; the null after them marks
    // the list's end.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The handler may run for as long as the browser does; reap it without waiting here.
    std::thread([pid] {
        // The thread has its own copy of pid, since this function returns while it waits.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

}  // namespace pf
