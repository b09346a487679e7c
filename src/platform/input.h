#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_event.h"
#include "platform/vec2.h"

namespace pf {

struct Touch {
    long long id = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the last frame
};

// Per-frame input state. Events are queued (from SDL or injected) and applied at the start of
// the next frame, so real and synthetic input take the same path.
class Input {
public:
    // Held, these keys act again at the platform's repeat pace: the arrows (cursor, held tile,
    // tray, lists) and the zoom. Every other key acts once per press, so a held Enter never drops
    // and lifts again, nor a held Escape close one layer after another.
    static bool Repeats(Key key) {
        return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right ||
               key == Key::Plus || key == Key::Minus;
    }

    void Inject(const InputEvent& event) { _queue.push_back(event); }

    // Primary pointer (mouse button or first touch).
    bool GetPointerDown() const { return _down; }  // went down this frame
    bool GetPointer() const { return _held; }
    bool GetPointerUp() const { return _up; }  // went up this frame
    Vec2 PointerPosition() const { return _position; }

    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches[static_cast<std::size_t>(index)]; }

    bool BackPressed() const { return _back; }
    // The key went down this frame (and nothing took it yet).
    bool KeyPressed(Key key) const {
        for (const KeyPress& k : _keys)
            if (k.key == key) return true;
        return false;
    }
    struct KeyPress {
        Key key = Key::None;
        bool shift = false;
    };
    // This frame's key presses, in the order they came.
    const std::vector<KeyPress>& KeyPresses() const { return _keys; }
    // Takes a key press (or the back key) for this frame, so that later readers do not act on it too.
    void UseKey(Key key) {
        std::erase_if(_keys, [key](const KeyPress& k) { return k.key == key; });
    }
    void UseBack() { _back = false; }
    // The player's last press was a key (true) or the pointer or a touch (false); it lasts across
    // frames and scenes, so a screen opened by a key can show the keyboard's focus at once.
    bool KeyboardInUse() const { return _keyboardInUse; }
    // Where the right mouse button was released this frame, if it was.
    std::optional<Vec2> SecondaryClick() const { return _secondary; }
    // Files and folders dropped onto the window since the last call, in the order they came.
    std::vector<std::string> TakeDrops() { return std::exchange(_drops, {}); }
    bool HasDrops() const { return !_drops.empty(); }
    // Mouse-wheel movement this frame.
    Vec2 WheelDelta() const { return _wheel; }
    // Set on a frame in which the window gained or lost the focus.
    bool FocusChanged(bool& focused) const {
        focused = _focused;
        return _focusChanged;
    }
    // False while the window is hidden or minimised (headless: always true).
    bool WindowShown() const { return _shown; }
    bool QuitRequested() const { return _quit; }
    // Set on the frame a resize arrived.
    bool Resized(int& width, int& height) const {
        width = _resizeW;
        height = _resizeH;
        return _resized;
    }

    void BeginFrame();
    // Nothing arrived for this frame, nothing waits for the next and no pointer is held.
    bool Quiet() const {
        return !_eventsThisFrame && _queue.empty() && !_held && !_pendingUp && _touches.empty();
    }

private:
    std::vector<InputEvent> _queue;
    bool _down = false, _held = false, _up = false;
    bool _pendingUp = false;
    Vec2 _position;
    std::vector<Touch> _touches;
    std::vector<long long> _endedTouches;
    bool _back = false;
    bool _keyboardInUse = false;
    std::vector<KeyPress> _keys;
    Vec2 _wheel;
    bool _focusChanged = false;
    bool _focused = true;
    bool _shown = true;
    bool _quit = false;
    bool _resized = false;
    bool _eventsThisFrame = false;
    int _resizeW = 0, _resizeH = 0;
    std::optional<Vec2> _secondary;
    std::vector<std::string> _drops;
};

}  // namespace pf
