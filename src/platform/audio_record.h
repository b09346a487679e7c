#pragma once

#include <string>

namespace pf {

// One thing the recording audio backend was asked to do, for tests to read.
struct AudioRecord {
    enum class Channel { Effects, Music };
    enum class Action { Play, Stop };

    Channel channel = Channel::Effects;
    Action action = Action::Play;
    std::string clip;  // empty for Stop
    float volume = 1;  // the channel's volume at the time
    bool muted = false;

    bool operator==(const AudioRecord&) const = default;
};

}  // namespace pf
