/*
 * Answers the game's questions about the page by calling small JavaScript functions, one behind
 * each method. Yes-or-no answers cross as 0 or 1, and strings as heap copies that Taken turns into
 * std::string. Nothing is cached here, so each call reads the page as it is at that moment.
 */
#include "platform/browser.h"

#include <emscripten.h>

#include <cstdlib>

namespace pf {

// clang-format off
EM_JS(int, pf_browser_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(int, pf_browser_open, (const char* url), {
    return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0;
});
// The page's own script sets piecefulLock; any value but "held", or none, counts as not holding
// it.
EM_JS(int, pf_browser_holds_lock, (), { return Module.piecefulLock === "held" ? 1 : 0; });
EM_JS(int, pf_browser_can_fullscreen, (), { return document.fullscreenEnabled ? 1 : 0; });
// The browser rejects a request made without a gesture; that is swallowed and the page stays as it
// was.
EM_JS(void, pf_browser_toggle_fullscreen, (), {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function() {});
});
EM_JS(void, pf_browser_persist_soon, (), { if (Module.piecefulPersistSoon) Module.piecefulPersistSoon(); });
// "?lang=de" gives "lang=de"; an empty search stays empty.
EM_JS(char*, pf_browser_query, (), { return stringToNewUTF8(location.search.substring(1)); });
EM_JS(char*, pf_browser_origin, (), { return stringToNewUTF8(location.origin); });
EM_JS(int, pf_browser_viewport_width, (), { return window.innerWidth | 0; });
EM_JS(int, pf_browser_viewport_height, (), { return window.innerHeight | 0; });
EM_JS(void, pf_browser_mark, (const char* name), { performance.mark("pieceful-" + UTF8ToString(name)); });
// clang-format on

namespace {

// Takes ownership of a string made by stringToNewUTF8, which allocates with malloc, so the pointer
// must not be used afterwards. Null gives an empty string.
std::string Taken(char* text) {
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

}  // namespace

bool Browser::Online() {
    return pf_browser_online() != 0;
}

bool Browser::Open(const std::string& url) {
    return pf_browser_open(url.c_str()) != 0;
}

bool Browser::HoldsInstanceLock() {
    return pf_browser_holds_lock() != 0;
}

bool Browser::CanFullscreen() {
    return pf_browser_can_fullscreen() != 0;
}

void Browser::ToggleFullscreen() {
    pf_browser_toggle_fullscreen();
}

std::string Browser::Query() {
    return Taken(pf_browser_query());
}

std::string Browser::Origin() {
    return Taken(pf_browser_origin());
}

int Browser::ViewportWidth() {
    return pf_browser_viewport_width();
}

int Browser::ViewportHeight() {
    return pf_browser_viewport_height();
}

void Browser::Mark(const char* name) {
    pf_browser_mark(name);
}

void Browser::PersistSoon() {
    pf_browser_persist_soon();
}

}  // namespace pf
