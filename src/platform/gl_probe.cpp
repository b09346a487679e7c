#include "platform/gl_probe.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pf {

namespace {

// In the child: a hidden OpenGL window and context, its renderer string written to fd.
[[noreturn]] void AnswerAndExit(int fd) {
    std::string name;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
            if (SDL_GLContext context = SDL_GL_CreateContext(w)) {
                using GetString = const unsigned char* (*)(unsigned int);
                auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
                const unsigned char* text = get ? get(0x1F01) : nullptr;  // GL_RENDERER
                if (text) name = reinterpret_cast<const char*>(text);
                (void)context;
            }
        }
    }
    name += '\n';  // an answer, even an empty one
    for (std::size_t done = 0; done < name.size();) {
        const ssize_t n = ::write(fd, name.data() + done, name.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // No clean-up: the parent's copies of every library's state are not this process's to end.
    ::_exit(0);
}

constexpr const char* AnswerFd = "PIECEFUL_GL_PROBE_FD";

// The child is this same program started afresh (a forked copy of a process with threads may
// find a lock held for good): it answers before main, whichever program links the engine.
const bool answered = [] {
    if (const char* fd = std::getenv(AnswerFd)) AnswerAndExit(std::atoi(fd));
    return false;
}();

}  // namespace

std::optional<std::string> GlProbe::RendererName(int timeoutMs) {
    (void)answered;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // Everything exec needs is made before fork: the child may only call exec.
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, AnswerFd, std::strlen(AnswerFd)) != 0) environment.emplace_back(*e);
    environment.push_back(std::string(AnswerFd) + "=" + std::to_string(fds[1]));
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char name[] = "pieceful-gl-probe";
    char* argv[] = {name, nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string answer;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!complete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child ended without a whole answer
        answer.append(buffer, static_cast<std::size_t>(n));
        complete = answer.find('\n') != std::string::npos;
    }
    ::close(fds[0]);
    if (!complete) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete) return std::nullopt;
    answer.resize(answer.find('\n'));
    return answer;
}

}  // namespace pf
