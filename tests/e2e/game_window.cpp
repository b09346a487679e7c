/*
 * Finds a process's window on an X display, reads its pixels back and drives it with pointer,
 * wheel, key, drop, resize and close requests. Find searches the window tree and hands out a
 * GameWindow holding just the display and the window id, so size, position and pixels are asked of
 * the server afresh on each call. MoveTo turns window coordinates into root ones; Press and
 * Release carry no position and act wherever the pointer was last put. Input steps flush Xlib's
 * buffer before sleeping, or the events would sit there unsent during the pause. DropFiles also
 * reads events from the shared connection.
 */
#include "e2e/game_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace pf::e2e {

namespace {

void Sleep(int millis) {
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

// Gives -1 when the window has no such property or it is not one 32-bit cardinal, so it matches no
// real process id.
long WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Xlib hands format 32 data back as an array of long, even where long has 64 bits, hence the
    // cast to long below.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// Depth first, a window before its children; 0, which is no window's id, stands for nothing found.
// Unmapped windows and those one pixel wide are passed over even with the right pid, but their
// children are still searched.
Window FindByPid(Display* display, Window parent, long pid, Atom pidAtom) {
    XWindowAttributes attributes;
    if (WindowPid(display, parent, pidAtom) == pid && XGetWindowAttributes(display, parent, &attributes) &&
        attributes.map_state == IsViewable && attributes.width > 1)
        return parent;
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = FindByPid(display, children[i], pid, pidAtom);
    if (children) XFree(children);
    return found;
}

// Channel value of a pixel under one of the visual's colour masks.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // Without a set bit the loop below would never find where the mask starts.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // Scales the field to 0..255 whatever its width: a green mask of 0x07e0 gives shift 5 and max
    // 63, so a field of 63 becomes 255 and one of 32 becomes 129.
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

// A local path as a file: URI of text/uri-list, every byte but the unreserved ones escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero; c is unsigned,
            // so a byte above 127 still prints as two digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

}  // namespace

Result<GameWindow> GameWindow::Find(Display* display, pid_t pid, double seconds) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The time is checked only between passes, so a window found just before the deadline still
    // gets its second look and the call may end a little late.
    while (std::chrono::steady_clock::now() < deadline) {
        XSync(display, False);
        // The same window twice 0.2 s apart: the one the game keeps, not a first one replaced
        // when the renderer starts.
        if (Window w = FindByPid(display, DefaultRootWindow(display), pid, pidAtom)) {
            Sleep(200);
            XSync(display, False);
            if (FindByPid(display, DefaultRootWindow(display), pid, pidAtom) == w)
                return Result<GameWindow>::Ok(GameWindow(display, w));
            // The window changed or went away during the pause, so the search starts over with
            // whatever is there now.
            continue;
        }
        Sleep(50);
    }
    return Result<GameWindow>::Error("no window of process " + std::to_string(pid) + " appeared within " +
                                     std::to_string(static_cast<int>(seconds)) + " s");
}

Point GameWindow::Size() const {
    XWindowAttributes attributes;
    // Waits until the server has handled what was sent before on this connection, such as a
    // resize.
    XSync(_display, False);
    if (!XGetWindowAttributes(_display, _window, &attributes)) return {};
    return {attributes.width, attributes.height};
}

Shot GameWindow::Capture() const {
    const Point size = Size();
    if (size.x <= 0 || size.y <= 0) return {};
    XImage* image = XGetImage(_display, _window, 0, 0, static_cast<unsigned>(size.x),
                              static_cast<unsigned>(size.y), AllPlanes, ZPixmap);
    if (!image) return {};
    Picture picture(size.x, size.y);
    // The usual 24-bit TrueColor layout is read straight from memory; anything else pixel by pixel.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                        image->blue_mask == 0xff;
    for (int y = 0; y < size.y; ++y) {
        std::uint8_t* row = picture.Row(y);
        // Rows are stepped by bytes_per_line, since an image row may be padded beyond its pixels.
        const auto* source =
            reinterpret_cast<const std::uint8_t*>(image->data) + static_cast<long>(y) * image->bytes_per_line;
        for (int x = 0; x < size.x; ++x) {
            if (direct) {
                // A little-endian 0xRRGGBB pixel lies in memory as blue, green, red and a spare
                // byte: 0x112233 is stored as 33 22 11 and written out as 11 22 33.
                row[x * 4 + 0] = source[x * 4 + 2];
                row[x * 4 + 1] = source[x * 4 + 1];
                row[x * 4 + 2] = source[x * 4 + 0];
                // The spare byte carries no colour, so alpha is fixed as opaque instead of copied.
                row[x * 4 + 3] = 255;
                continue;
            }
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x * 4 + 0] = Channel(pixel, image->red_mask);
            row[x * 4 + 1] = Channel(pixel, image->green_mask);
            row[x * 4 + 2] = Channel(pixel, image->blue_mask);
            row[x * 4 + 3] = 255;
        }
    }
    // Frees the pixel data along with the image structure; the picture holds its own copy.
    XDestroyImage(image);
    return Shot(std::move(picture));
}

// XTest positions are relative to the root window. The offset is asked for each time, so a window
// that has moved is still hit.
Point GameWindow::ToRoot(Point p) const {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(_display, _window, DefaultRootWindow(_display), p.x, p.y, &rx, &ry, &child);
    return {rx, ry};
}

void GameWindow::MoveTo(Point p) const {
    const Point r = ToRoot(p);
    XTestFakeMotionEvent(_display, -1, r.x, r.y, CurrentTime);
    XFlush(_display);
}

void GameWindow::Press() const {
    XTestFakeButtonEvent(_display, 1, True, CurrentTime);
    XFlush(_display);
}

void GameWindow::Release() const {
    XTestFakeButtonEvent(_display, 1, False, CurrentTime);
    XFlush(_display);
}

void GameWindow::MovePointer(Point from, Point to, int steps, int stepMillis) const {
    // Starts at 1 because the pointer is taken to be at from already, and the last step lands
    // exactly on to. Multiplying before dividing keeps rounding from adding up: 0 to 100 in 12
    // steps goes 8, 16, 25 and so on to 100.
    for (int i = 1; i <= steps; ++i) {
        MoveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        Sleep(stepMillis);
    }
}

void GameWindow::PressAndMove(Point from, Point to, int lift) const {
    // Over the tile for a few frames first, as a hand comes to rest before it presses.
    MoveTo(from);
    Sleep(80);
    Press();
    Sleep(80);
    // The sideways leg goes left. With a lift of 48 its ten steps are 4 or 5 pixels each.
    const Point lifted{from.x - lift, from.y};
    // Gently at first: the game lifts a tray tile on the first move it sees, and a move that has
    // already left the tile by then does not lift it (a flick the game does not take yet).
    MovePointer(from, lifted, 10, 25);
    MovePointer(lifted, to, 12, 20);
}

void GameWindow::Click(Point p) const {
    MoveTo(p);
    Sleep(60);
    Press();
    Sleep(80);
    Release();
}

void GameWindow::Wheel(Point p, int clicks) const {
    MoveTo(p);
    Sleep(30);
    // X reports a wheel notch as a press and release of a button, so -3 sends three pairs of
    // button 4 and 0 sends nothing.
    const unsigned button = clicks > 0 ? 5 : 4;
    for (int i = 0; i < (clicks > 0 ? clicks : -clicks); ++i) {
        XTestFakeButtonEvent(_display, button, True, CurrentTime);
        XTestFakeButtonEvent(_display, button, False, CurrentTime);
        XFlush(_display);
        Sleep(30);
    }
}

void GameWindow::Key(unsigned long keysym, int holdMillis) const {
    // XTest takes keycodes, not keysyms. No modifier is pressed with it, so the keysym should be
    // one the bare key gives. The event goes to whichever window has the keyboard focus.
    const KeyCode code = XKeysymToKeycode(_display, keysym);
    XTestFakeKeyEvent(_display, code, True, CurrentTime);
    XFlush(_display);
    Sleep(holdMillis);
    XTestFakeKeyEvent(_display, code, False, CurrentTime);
    XFlush(_display);
}

void GameWindow::Resize(int width, int height) const {
    // To the top-left corner, as a window manager keeps a window on the screen: pixels outside it
    // cannot be read back.
    XMoveResizeWindow(_display, _window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // This only sends the request; the game lays itself out later, so callers wait for the new
    // size.
    XFlush(_display);
}

Result<void> GameWindow::DropFiles(Point at, const std::vector<std::string>& paths, double seconds) const {
    using R = Result<void>;
    Display* d = _display;
    const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Atom aware = atom("XdndAware"), enter = atom("XdndEnter"), position = atom("XdndPosition"),
               status = atom("XdndStatus"), drop = atom("XdndDrop"), finished = atom("XdndFinished"),
               selection = atom("XdndSelection"), copy = atom("XdndActionCopy"),
               uriList = atom("text/uri-list");
    long version = 0;
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, _window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32)
            version = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
    }
    // A missing property leaves version at 0 and ends here too. Otherwise both sides speak the
    // lower version, at most 5.
    if (version < 3) return R::Error("the window takes no drops (XdndAware " + std::to_string(version) + ")");
    version = std::min(version, 5L);

    std::string uris;
    for (const std::string& p : paths) uris += FileUri(p) + "\r\n";
    // Never mapped: it exists to own the selection and to be the address the target answers to. It
    // must own the selection before the target asks for the data.
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, selection, source, CurrentTime);
    const auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = _window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(d, _window, False, NoEventMask, &event);
        XFlush(d);
    };
    const Point root = ToRoot(at);
    // The version goes in the top byte, so 5 is sent as 0x05000000. The low bit stays clear,
    // meaning the offered types all fit in this message.
    send(enter, version << 24, static_cast<long>(uriList), 0, 0);
    // Root x and y share one value, x in the upper 16 bits: (300, 200) is sent as 300 * 65536 +
    // 200.
    send(position, 0, (static_cast<long>(root.x) << 16) | root.y, CurrentTime, static_cast<long>(copy));

    // Follows the stage reached, so a timeout names the answer that was still awaited.
    std::string error = "no XdndStatus came";
    bool dropped = false, done = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        // XNextEvent blocks on an empty queue, which would let the wait run past the deadline.
        if (!XPending(d)) {
            Sleep(10);
            continue;
        }
        XEvent event;
        XNextEvent(d, &event);
        // Later status messages are ignored once the drop is sent, so it goes out once.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            // Bit 0 of a status says whether the target accepts a drop at this point.
            if (!(event.xclient.data.l[1] & 1)) {
                error = "the window refused the drop";
                break;
            }
            send(drop, 0, CurrentTime, 0, 0);
            dropped = true;
            error = "the window did not ask for the files";
        } else if (event.type == SelectionRequest && event.xselectionrequest.owner == source) {
            // The game asks for the dropped files as text/uri-list.
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion was refused; it stays so for targets
            // other than the URI list. The reply is sent either way, as the requestor waits for
            // one.
            reply.xselection.property = None;
            if (request.target == uriList && request.property != None) {
                XChangeProperty(d, request.requestor, request.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()),
                                static_cast<int>(uris.size()));
                reply.xselection.property = request.property;
                error = "no XdndFinished came";
            }
            XSendEvent(d, request.requestor, False, NoEventMask, &reply);
            XFlush(d);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            done = true;
        }
    }
    // Destroying the window also gives up the selection it owns.
    XDestroyWindow(d, source);
    XFlush(d);
    if (!done) return R::Error(error + " within " + std::to_string(seconds) + " s");
    return R::Ok();
}

// A request, not a kill: the client decides what to do with it, so the window may still be there
// when this returns.
void GameWindow::Close() const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = _window;
    event.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(_display, _window, False, NoEventMask, &event);
    XFlush(_display);
}

}  // namespace pf::e2e
