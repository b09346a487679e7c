// The script driver's line parser and its number readers, given any line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "driver/driver_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::DriverLine line(1, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!line.Error().empty()) {
        if (!line.IsEmpty()) std::abort();  // a refused line carries no command
        return 0;
    }
    if (line.IsEmpty()) return 0;
    for (char c : line.Command())
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            std::abort();  // no control character gets through
    for (int i = 0; i < line.ArgCount(); ++i) {
        for (char c : line.Arg(i))
            if (c == '\0') std::abort();
        (void)line.Int(i, -1000, 1000);
        (void)line.Unsigned(i);
        if (auto f = line.Float(i, -1e6f, 1e6f); f.ok() && !(f.value() >= -1e6f && f.value() <= 1e6f))
            std::abort();
    }
    (void)line.ExpectArgs(0, 3, "any");
    return 0;
}
