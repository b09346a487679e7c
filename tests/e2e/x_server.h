#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/result.h"

using Display = struct _XDisplay;

namespace pf::e2e {

// A private Xvfb for one test, with the XTest extension for input; stopped on destruction.
class XServer {
public:
    // Error text when Xvfb is missing or does not come up within a few seconds.
    static Result<std::unique_ptr<XServer>> Start(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& DisplayName() const { return _name; }
    Display* Connection() const { return _display; }

private:
    XServer(pid_t pid, std::string name, Display* display);

    pid_t _pid;
    std::string _name;
    Display* _display;
};

}  // namespace pf::e2e
