// The saved-progress reader: any text gives a document or nothing, and a document read back
// from what it writes is the same document.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/level_data.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Log log;
    log.SetEchoToStderr(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = pf::LevelData::FromJson(text, &log);
    if (!doc) return 0;
    auto again = pf::LevelData::FromJson(doc->ToJson(), &log);
    if (!again || !(*again == *doc)) std::abort();
    return 0;
}
