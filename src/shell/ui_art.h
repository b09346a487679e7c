#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace pf {

class Log;
struct Sprite;

// The built-in UI art (resources/ui/NAME.png) for the screens' builders; a missing picture is
// logged and comes back as none, so the builder draws a flat shape in its place.
class UiArt {
public:
    explicit UiArt(Log& log);

    std::shared_ptr<Sprite> Get(const std::string& name);

private:
    Log& _log;
    std::filesystem::path _dir;
};

}  // namespace pf
