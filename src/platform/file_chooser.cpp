/*
 * Shows a file dialog without stopping the frame loop, either through the desktop portal on the
 * session bus or by running zenity or kdialog. Open starts a thread that runs the chosen route and
 * stores an outcome holding paths, an error, or neither when the player cancelled. The frame loop
 * collects it with Poll, and a pushed SDL event wakes it if it sleeps. The thread and the chooser
 * share one state block: the outcome sits behind a mutex, the flags are atomic. Both routes look
 * at the stop flag about every 200 ms, which lets the destructor join the thread soon.
 */
#include "platform/file_chooser.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

// Handed to posix_spawnp so the dialog program inherits the game's environment, such as the
// display to open on.
extern char** environ;

namespace pf {

namespace {

constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* PortalChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* PortalRequest = "org.freedesktop.portal.Request";
constexpr std::uint64_t BusWaitMicroseconds = 200'000;  // how often a waiting chooser looks at its stop flag

// Looks through PATH as a lookup by name would, but skips empty entries. For "/usr/bin:/bin" the
// pieces start at 0 and 9, and the next start, 14, lies past the end and stops the loop.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Asks the bus twice: whether the portal's name has an owner now, then whether the bus could start
// it. With no session bus the answer is no. The calls block, so this is not something to do every
// frame.
bool PortalOnBus() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    bool found = false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", PortalName) >= 0 &&
        sd_bus_message_read(reply, "b", &owned) >= 0)
        found = owned != 0;
    sd_bus_message_unref(reply);
    // Cleared because the unref after the second call runs even when that call is skipped, and
    // would otherwise release the same message again.
    reply = nullptr;
    sd_bus_error_free(&error);
    // Not running yet, but the bus starts it on the first call.
    if (!found &&
        sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListActivatableNames", &error, &reply, "") >= 0) {
        char** names = nullptr;
        if (sd_bus_message_read_strv(reply, &names) >= 0 && names) {
            // There is no early exit on a match: the caller owns each string of the list and must
            // free them all.
            for (char** n = names; *n; ++n) {
                if (std::strcmp(*n, PortalName) == 0) found = true;
                std::free(*n);
            }
            std::free(names);
        }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return found;
}

int FromHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Wakes a frame loop that sleeps until an event comes.
void WakeTheGame() {
    // Runs on the chooser's thread, which SDL_PushEvent allows. Without the event subsystem there
    // is no queue to push to.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

}  // namespace

struct FileChooser::Shared {
    std::mutex mutex;
    std::optional<Outcome> outcome;
    std::atomic<bool> open{false};
    std::atomic<bool> stop{false};
    std::atomic<pid_t> child{0};
    std::thread thread;

    // The order matters: the outcome is stored before open turns false, so a caller that sees the
    // dialog closed finds the result with Poll. The wake-up comes last, so the woken frame sees
    // both.
    void Finish(Outcome o) {
        {
            std::lock_guard lock(mutex);
            outcome = std::move(o);
        }
        open = false;
        WakeTheGame();
    }

    struct PortalWait {
        bool answered = false;
        // Starts at the portal's code for a failed dialog, so an answer that can't be read counts
        // as a failure; 0 is success and 1 a cancel.
        std::uint32_t response = 2;
        std::vector<std::string> uris;
    };

    // Called from within the bus calls of RunPortal, on the same thread, so the PortalWait on that
    // function's stack needs no lock. The answer is a number and a dictionary, of which only
    // "uris" is used.
    static int OnResponse(sd_bus_message* m, void* user, sd_bus_error*) {
        auto* wait = static_cast<PortalWait*>(user);
        wait->answered = true;
        if (sd_bus_message_read(m, "u", &wait->response) < 0) return 0;
        if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return 0;
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            if (key && std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(m, 'v', "as") > 0) {
                char** uris = nullptr;
                if (sd_bus_message_read_strv(m, &uris) >= 0 && uris) {
                    for (char** u = uris; *u; ++u) {
                        wait->uris.emplace_back(*u);
                        std::free(*u);
                    }
                    std::free(uris);
                }
                sd_bus_message_exit_container(m);
            } else {
                // A value that is not wanted must still be stepped over, or leaving the dictionary
                // entry would fail.
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        return 0;
    }

    // Follows the portal's request pattern: the method call only returns a handle, and the files
    // come later in a Response signal on that request's object path.
    Outcome RunPortal(const std::string& title) {
        Outcome out{Route::Portal, {}, {}};
        sd_bus* bus = nullptr;
        if (int r = sd_bus_open_user(&bus); r < 0) {
            out.error = std::string("cannot reach the session bus: ") + std::strerror(-r);
            return out;
        }
        const char* unique = nullptr;
        sd_bus_get_unique_name(bus, &unique);
        // The request path is built from the connection's unique name, without its colon and with
        // underscores for dots: ":1.42" becomes "1_42".
        std::string sender = unique ? unique + 1 : "";
        for (char& c : sender)
            if (c == '.') c = '_';
        // The same token goes into the call as handle_token; the two must agree, or the signal
        // would arrive on a path nobody listens to.
        const std::string token = "pieceful" + std::to_string(::getpid());
        const std::string requestPath = std::string(PortalPath) + "/request/" + sender + "/" + token;
        PortalWait wait;
        sd_bus_slot* slot = nullptr;
        // Listening before asking: the answer may come before the call's own reply.
        sd_bus_match_signal(bus, &slot, nullptr, requestPath.c_str(), PortalRequest, "Response", OnResponse,
                            &wait);

        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        int r = sd_bus_message_new_method_call(bus, &call, PortalName, PortalPath, PortalChooser, "OpenFile");
        if (r >= 0) r = sd_bus_message_append(call, "ss", "", title.c_str());
        if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
        // Each entry is a key, the signature of its value and the value. The filter has 4
        // patterns, where 0 marks a glob and 1 a MIME type.
        if (r >= 0)
            r = sd_bus_message_append(call, "{sv}{sv}{sv}", "handle_token", "s", token.c_str(), "multiple",
                                      "b", 1, "filters", "a(sa(us))", 1, "Pictures", 4, 0, "*.jpg", 0,
                                      "*.jpeg", 0, "*.png", 1, "image/jpeg");
        if (r >= 0) r = sd_bus_message_close_container(call);
        if (r >= 0) r = sd_bus_call(bus, call, 0, &error, &reply);
        if (r < 0) {
            out.error =
                std::string("the portal refused: ") + (error.message ? error.message : std::strerror(-r));
        } else {
            while (!wait.answered && !stop) {
                int p = sd_bus_process(bus, nullptr);
                if (p < 0) {
                    out.error = std::string("the session bus went away: ") + std::strerror(-p);
                    break;
                }
                // Waits only when nothing was left to process, and not for longer than the
                // interval, so a set stop flag is noticed.
                if (p == 0) sd_bus_wait(bus, BusWaitMicroseconds);
            }
            // Response 1, the player's cancel, matches neither line and leaves both paths and
            // error empty.
            if (wait.answered && wait.response == 0) out.paths = PathsOfUris(wait.uris);
            if (wait.answered && wait.response == 2) out.error = "the portal's chooser failed";
        }
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_slot_unref(slot);
        sd_bus_flush_close_unref(bus);
        return out;
    }

    // Starts the program directly, without a shell, so the title needs no quoting. Both programs
    // are told to print one path per line, which PathsOfLines expects.
    Outcome RunProgram(Route route, const std::string& title) {
        Outcome out{route, {}, {}};
        std::vector<std::string> args;
        if (route == Route::Zenity)
            args = {"zenity",           "--file-selection",
                    "--multiple",       "--separator=\n",
                    "--title=" + title, "--file-filter=Pictures | *.jpg *.jpeg *.png *.JPG *.JPEG *.PNG"};
        else
            args = {"kdialog",    "--title",           title, "--getopenfilename",
                    "--multiple", "--separate-output", ".",   "image/jpeg image/png"};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must not change until the program is
        // started.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made on its
        // standard output does not carry the flag and stays open.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            out.error = std::string("cannot start ") + args[0] + ": " + std::strerror(errno);
            return out;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        pid_t pid = 0;
        // Returns the error number itself and does not set errno, hence strerror(rc) below. The
        // parent then closes its write end, or the read loop would never see the end of the
        // output.
        int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (rc != 0) {
            ::close(pipeFds[0]);
            out.error = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
            return out;
        }
        child = pid;
        std::string text;
        char buffer[4096];
        for (;;) {
            pollfd fd{pipeFds[0], POLLIN, 0};
            // The timeout lets the loop check the stop flag while the player is still choosing.
            // When the program exits, poll reports the closed pipe and read returns 0, which ends
            // the loop.
            int ready = ::poll(&fd, 1, 200);
            if (stop) break;
            if (ready <= 0) continue;
            ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFds[0]);
        // The child has not been waited for yet, so its pid can't belong to another process.
        if (stop) ::kill(pid, SIGTERM);
        int status = 0;
        // Collects the exit status, so no zombie remains; a wait interrupted by a signal is
        // repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        child = 0;
        // Status 1: the player cancelled.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            out.paths = PathsOfLines(text);
        else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 1) && !stop)
            out.error = args[0] + " failed";
        return out;
    }
};

FileChooser::FileChooser() : _shared(std::make_shared<Shared>()) {}

// The join is required, because destroying a std::thread that is still joinable ends the process.
FileChooser::~FileChooser() {
    _shared->stop = true;
    if (_shared->thread.joinable()) _shared->thread.join();
}

// Prefers the desktop's own portal, then zenity, then kdialog. The search is made anew on each
// call.
FileChooser::Route FileChooser::Available() {
    if (PortalOnBus()) return Route::Portal;
    if (OnPath("zenity")) return Route::Zenity;
    if (OnPath("kdialog")) return Route::Kdialog;
    return Route::None;
}

const char* FileChooser::RouteName(Route route) {
    switch (route) {
        case Route::Portal:
            return "portal";
        case Route::Zenity:
            return "zenity";
        case Route::Kdialog:
            return "kdialog";
        case Route::None:
            break;
    }
    return "none";
}

bool FileChooser::Open(Route route, const std::string& title) {
    if (route == Route::None || _shared->open) return false;
    // The earlier thread has already cleared open, so this waits only for its last steps.
    // Assigning over a joinable thread would end the process.
    if (_shared->thread.joinable()) _shared->thread.join();
    // Set before the thread starts, so a second Open is refused at once and a quick Finish can't
    // be overwritten.
    _shared->open = true;
    _shared->stop = false;
    std::shared_ptr<Shared> shared = _shared;
    _shared->thread = std::thread([shared, route, title] {
        shared->Finish(route == Route::Portal ? shared->RunPortal(title) : shared->RunProgram(route, title));
    });
    return true;
}

bool FileChooser::IsOpen() const {
    return _shared->open;
}

// Hands out an outcome once; the next call returns nothing until another dialog finishes.
std::optional<FileChooser::Outcome> FileChooser::Poll() {
    std::lock_guard lock(_shared->mutex);
    return std::exchange(_shared->outcome, std::nullopt);
}

std::vector<std::string> FileChooser::PathsOfUris(const std::vector<std::string>& uris) {
    std::vector<std::string> paths;
    for (const std::string& uri : uris) {
        if (uri.rfind("file://", 0) != 0) continue;
        std::string rest = uri.substr(7);
        // file://host/path: only this machine's files.
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos) continue;
        const std::string host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") continue;
        rest = rest.substr(slash);
        std::string path;
        bool ok = true;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != '%') {
                path += rest[i];
                continue;
            }
            // Both digits must exist: in "/a%2" the percent sign is at 2 and the size is 4, so the
            // URI is dropped.
            const bool whole = i + 2 < rest.size();
            const int hi = whole ? FromHex(rest[i + 1]) : -1;
            const int lo = whole ? FromHex(rest[i + 2]) : -1;
            // %00 is refused too, since a zero byte would cut the path short in system calls.
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
                ok = false;
                break;
            }
            path += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (ok) paths.push_back(path);
    }
    return paths;
}

// The output's final newline adds no empty path, because the loop stops once start reaches the
// size. Empty lines are skipped and a trailing carriage return is removed.
std::vector<std::string> FileChooser::PathsOfLines(const std::string& text) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paths.push_back(line);
        start = end + 1;
    }
    return paths;
}

}  // namespace pf
