#pragma once

#include <string>

namespace pf {

// What the page's browser offers the game (the web build only): its own network state, new
// tabs, the single-instance lock across tabs and full screen.
class Browser {
public:
    // navigator.onLine.
    static bool Online();
    // window.open in a new tab; false when the browser refused it (a pop-up blocker).
    static bool Open(const std::string& url);
    // Whether this tab holds the page's Web Lock, taken before the game started; another tab
    // holding it has the game open.
    static bool HoldsInstanceLock();
    // The Fullscreen API, where the browser allows it (after a tap).
    static bool CanFullscreen();
    static void ToggleFullscreen();
    // The page's query string without its "?" (location.search), and its origin
    // (location.origin, "http://127.0.0.1:8080").
    static std::string Query();
    static std::string Origin();
    // The size of the page's viewport in CSS pixels.
    static int ViewportWidth();
    static int ViewportHeight();
    // A performance.mark named "pieceful-" + name, for the page's timings.
    static void Mark(const char* name);
    // Asks the page to write the data directory back to IndexedDB soon (debounced there).
    static void PersistSoon();
};

}  // namespace pf
