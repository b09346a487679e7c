#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "e2e/shot.h"
#include "platform/result.h"

using Display = struct _XDisplay;

namespace pf::e2e {

// A point in window pixels, origin at the top-left, y down.
struct Point {
    int x = 0;
    int y = 0;
};

// The game's top-level window, seen and driven only through the X server: pixels read back with
// XGetImage, input sent with the XTest extension (the same path as a real mouse), size and close
// requests as a window manager or a user would send them.
class GameWindow {
public:
    // The mapped window whose _NET_WM_PID is pid, waiting up to the given time for it.
    static Result<GameWindow> Find(Display* display, pid_t pid, double seconds);

    unsigned long Id() const { return _window; }
    // Width and height as the X server has them; zero when the window is gone.
    Point Size() const;
    Shot Capture() const;

    void MoveTo(Point p) const;
    void Press() const;
    void Release() const;
    // From one point to another in equal steps, stepMillis apart.
    void MovePointer(Point from, Point to, int steps, int stepMillis) const;
    // Press at from and move along the way in small steps at about a person's pace to to, where
    // the button stays down (Release lets go). A tray tile only comes out on a mainly sideways
    // move, so the way first goes sideways by lift.
    void PressAndMove(Point from, Point to, int lift) const;
    void Click(Point p) const;
    // Mouse-wheel clicks over the point: positive scrolls down (button 5), negative up (button 4).
    void Wheel(Point p, int clicks) const;
    // A key of the keyboard (an X keysym: XK_Tab, XK_Right…) pressed and let go after holdMillis.
    // Held past the X server's repeat delay it repeats, as a person's does.
    void Key(unsigned long keysym, int holdMillis = 40) const;
    // A resize as a window manager applies it (a ConfigureRequest on the window), moved to the
    // screen's top-left corner so that the whole window stays on the screen.
    void Resize(int width, int height) const;
    // Files dragged from a file manager and dropped at the point: the XDND protocol spoken from a
    // source window of the test's own, up to the game's XdndFinished. An error when the window
    // does not take part (no XdndAware, no XdndStatus) or refuses the drop.
    Result<void> DropFiles(Point at, const std::vector<std::string>& paths, double seconds) const;
    // What a window manager's close button sends: WM_DELETE_WINDOW.
    void Close() const;

private:
    GameWindow(Display* display, unsigned long window) : _display(display), _window(window) {}
    Point ToRoot(Point p) const;

    Display* _display;
    unsigned long _window;
};

}  // namespace pf::e2e
