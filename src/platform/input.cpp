/*
 * Turns the queue of input events into the state that the getters report for one frame. BeginFrame
 * first clears what lasts a single frame, then lets a postponed release happen, then applies the
 * queued events in order. Pointer presses are spread over frames so that no frame shows two of
 * them; whatever follows a press that has to wait stays queued behind it.
 */
#include "platform/input.h"

#include <algorithm>

namespace pf {

void Input::BeginFrame() {
    _down = false;
    _up = false;
    _back = false;
    _keys.clear();
    _wheel = {};
    _focusChanged = false;
    _resized = false;
    _secondary.reset();
    // A touch that ended stays listed for the rest of its frame and is dropped only here, at the
    // start of the next.
    for (auto id : _endedTouches) std::erase_if(_touches, [id](const Touch& t) { return t.id == id; });
    _endedTouches.clear();
    for (auto& t : _touches) t.deltaPosition = {};
    if (_pendingUp) {
        // A press and release within one frame: the release shows on the next frame, so that
        // every press has a frame in which it is held.
        _pendingUp = false;
        _held = false;
        _up = true;
    }

    // The queue is emptied before the loop, because a press that must wait puts the remaining
    // events back into it.
    auto queue = std::move(_queue);
    _queue.clear();
    _eventsThisFrame = !queue.empty();
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto& e = queue[i];
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                // Two quick clicks (down, up, down, up) take four frames: press, release, press,
                // release. The second press waits in frame 1 because of _down and again in frame 2
                // because of _up.
                if (_up || _down) {
                    // Keep the rest for the next frame: one transition per frame.
                    _queue.assign(queue.begin() + static_cast<long>(i), queue.end());
                    return;
                }
                _position = e.position;
                _down = true;
                _held = true;
                _keyboardInUse = false;
                break;
            case InputEvent::Kind::PointerMove:
                _position = e.position;
                break;
            case InputEvent::Kind::PointerUp:
                _position = e.position;
                // Pressed in this same frame, so the release is postponed. A release with no press
                // held changes only the position.
                if (_down) {
                    _pendingUp = true;
                } else if (_held) {
                    _held = false;
                    _up = true;
                }
                break;
            case InputEvent::Kind::TouchDown: {
                auto it = std::find_if(_touches.begin(), _touches.end(),
                                       [&](auto& t) { return t.id == e.touchId; });
                if (it == _touches.end()) _touches.push_back({e.touchId, e.position, {}});
                _keyboardInUse = false;
                break;
            }
            case InputEvent::Kind::TouchMove:
                for (auto& t : _touches)
                    if (t.id == e.touchId) {
                        // Several moves in one frame add up: steps of 3 and 4 give a delta of 7.
                        // The delta must be taken before the position is overwritten.
                        t.deltaPosition += e.position - t.position;
                        t.position = e.position;
                    }
                break;
            case InputEvent::Kind::TouchUp:
                _endedTouches.push_back(e.touchId);
                break;
            case InputEvent::Kind::BackKey:
                if (e.repeat) break;
                _back = true;
                _keyboardInUse = true;
                break;
            case InputEvent::Kind::Key:
                // Leaves before _keyboardInUse is set, so a key still held down does not take over
                // again after a click.
                if (e.repeat && !Repeats(e.key)) break;
                if (e.key != Key::None) _keys.push_back({e.key, e.shift});
                // F11 is the window's, not the game's.
                if (e.key != Key::F11) _keyboardInUse = true;
                break;
            case InputEvent::Kind::Wheel:
                _wheel += e.position;
                break;
            case InputEvent::Kind::Focus:
                // An event that repeats the known state is not a change, but losing and regaining
                // the focus within one frame is reported as one.
                if (e.focused != _focused) {
                    _focused = e.focused;
                    _focusChanged = true;
                }
                break;
            case InputEvent::Kind::Shown:
                _shown = e.shown;
                break;
            case InputEvent::Kind::Quit:
                _quit = true;
                break;
            case InputEvent::Kind::SecondaryClick:
                _secondary = e.position;
                _keyboardInUse = false;
                break;
            case InputEvent::Kind::Drop:
                // Not cleared per frame: drops gather until TakeDrops fetches them.
                _drops.push_back(e.path);
                break;
            case InputEvent::Kind::Resize:
                _resized = true;
                _resizeW = e.width;
                _resizeH = e.height;
                break;
        }
    }
}

}  // namespace pf
