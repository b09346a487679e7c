#pragma once

#include <string>

#include "platform/component.h"

namespace pf {

// Writes a screenshot once the scene has had a few frames to settle, then ends the run.
// status becomes 0 when the file was written, 1 otherwise.
class ScreenshotAndQuit : public Component {
public:
    ScreenshotAndQuit(std::string path, int* status) : _path(std::move(path)), _status(status) {}

protected:
    void Start() override;

private:
    Task Capture();

    std::string _path;
    int* _status;
};

}  // namespace pf
