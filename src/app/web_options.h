#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The options a page takes from its query string (?size=390x844&seed=7&catalogue=URL&script=URL,
// present=auto|gpu|surface, and test-status=1 for the browser tests),
// the ones of the command line that make sense in a browser. A bad value is a warning and keeps
// its default; an unknown key too.
struct WebOptions {
    int width = 0;  // 0: the page's viewport
    int height = 0;
    std::optional<std::uint64_t> seed;
    std::string catalogue;         // the catalogue document's address; empty: the page's own
    std::string script;            // a script of the driver's lines to fetch and run once started
    bool testStatus = false;       // test-status=1: keeps test_status.json in the data directory
    std::string present = "auto";  // how frames reach the canvas, as the setting of that name
    std::vector<std::string> warnings;

    static WebOptions Parse(std::string_view query);
};

}  // namespace pf
