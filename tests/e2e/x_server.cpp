/*
 * Starts an Xvfb child process, learns its display number through a pipe and connects to it with
 * Xlib. Start forks, waits up to ten seconds for the number, opens the display and checks for
 * XTest before it hands out the object. Each failure after the fork closes what was opened and
 * stops the child, so the caller gets either a working server or an error text.
 */
#include "e2e/x_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace pf::e2e {

namespace {
using R = Result<std::unique_ptr<XServer>>;

// Xlib's default handler ends the process; a window that changes size under XGetImage gives
// BadMatch, which only means "try again", and the callers do.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Sends SIGTERM and checks 50 times, 20 ms apart, so the child has about one second before
// SIGKILL. The waitpid calls also reap it, so no zombie stays behind.
void StopProcess(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
}  // namespace

XServer::XServer(pid_t pid, std::string name, Display* display)
    : _pid(pid), _name(std::move(name)), _display(display) {}

XServer::~XServer() {
    // The connection must close while the server still runs, because Xlib ends the process when it
    // finds its server gone.
    if (_display) XCloseDisplay(_display);
    StopProcess(_pid);
}

R XServer::Start(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return R::Error("cannot make a pipe for Xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid < 0) return R::Error("cannot fork for Xvfb");
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // -displayfd: Xvfb picks a free display and writes its number when it is ready.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached when Xvfb cannot be run. _exit skips the exit handlers and stdio buffers that
        // fork copied from the test process.
        _exit(127);
    }
    // With this copy of the write end open, read would never see end of file if the child died.
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (poll(&wait, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        StopProcess(pid);
        return R::Error("Xvfb did not start (is it installed? ./scripts/setup installs xvfb)");
    }
    XSetErrorHandler(IgnoreError);
    const std::string name = ":" + number;
    Display* display = XOpenDisplay(name.c_str());
    if (!display) {
        StopProcess(pid);
        return R::Error("cannot connect to Xvfb on " + name);
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        StopProcess(pid);
        return R::Error("Xvfb on " + name + " has no XTest extension");
    }
    return R::Ok(std::unique_ptr<XServer>(new XServer(pid, name, display)));
}

}  // namespace pf::e2e
