#pragma once

#include <string>

namespace pf {

class DataDir;

// The frame times kept in the data directory, read back and summed per scene: one line per
// scene with its frame count and p50, p90, p99 and the longest frame, in milliseconds.
class FrameReport {
public:
    static std::string Build(const DataDir& dataDir);
};

}  // namespace pf
