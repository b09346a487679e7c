/*
 * Collects the pressable controls with their screen rectangles and checks them for overlaps and
 * for leaving the window. Controls does the filtering and clipping; Dump compares the results pair
 * by pair and prints them. Both work on the current state without stepping frames, so the layout
 * should be at rest beforehand.
 */
#include "driver/driver_layout.h"

#include <algorithm>

#include "driver/driver_line.h"
#include "driver/driver_puzzle_view.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/selectable.h"

namespace pf {

namespace {

// Rectangles that do not meet give a size of zero, not a negative one: x spans 0 to 10 and 20 to
// 30 give x0 = 20, x1 = 10 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The path leaves out the topmost ancestor, as the loop stops at an object without a parent.
// Spaces become underscores to keep a path one word in the dump's space-separated lines.
std::string NameOf(const GameObject& object) {
    if (auto* tag = object.GetComponent<ScriptName>()) return tag->name;
    std::string path = object.Name();
    for (const GameObject* o = object.Parent(); o && o->Parent(); o = o->Parent())
        path = o->Name() + "/" + path;
    for (char& c : path)
        if (c == ' ') c = '_';
    return path;
}

}  // namespace

// The cheap tests on state and size run before the search for an uncovered point. Rectangles are
// clipped to scroll views but not to the window, or Dump could not see a control sticking out.
std::vector<DriverLayout::Control> DriverLayout::Controls() const {
    const DriverPuzzleView pointer(_engine);
    auto toScreen = [&pointer](const RectTransform& rt) {
        const Rect w = rt.WorldBounds();
        const Vec2 a = pointer.ToScreen({w.x, w.y, 0}),
                   b = pointer.ToScreen({w.x + w.width, w.y + w.height, 0});
        // Taking minimum and absolute difference keeps the size positive whichever way the two
        // corners map.
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    };
    const Rect window{0, 0, static_cast<float>(_engine.ScreenWidth()),
                      static_cast<float>(_engine.ScreenHeight())};
    const float screenArea = window.width * window.height;
    std::vector<Control> controls;
    for (Selectable* s : _engine.Tree().FindObjectsOfType<Selectable>()) {
        GameObject* o = s->Owner();
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt || !s->Enabled() || !s->IsInteractable() || CanvasGroup::AlphaOf(o) <= 0.01f) continue;
        Rect r = toScreen(*rt);
        const GameObject* view = nullptr;
        // Climbs to the top because masks can be nested: each one with a rectangle clips further,
        // while the nearest is remembered as the scroll view.
        for (const GameObject* p = o->Parent(); p; p = p->Parent())
            if (p->GetComponent<RectMask>())
                if (auto* clip = p->GetComponent<RectTransform>()) {
                    r = Intersect(r, toScreen(*clip));
                    if (!view) view = p;
                }
        if (r.width <= Tolerance || r.height <= Tolerance) continue;
        // In a window of 1000 by 800 pixels, a press area of 720000 square pixels or more is left
        // out. The area is measured after clipping to the masks.
        if (r.width * r.height >= BackdropShare * screenArea) continue;
        // Wholly off the window is parked there (a panel slid away); partly off is a fault.
        const Rect inWindow = Intersect(r, window);
        if (inWindow.width <= 0 || inWindow.height <= 0) continue;
        // A control cut by the window's edge is a fault, not a hidden one.
        const EventSystem* events = EventSystem::Current(_engine.Tree());
        const Vec2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        if (!pointer.UncoveredPoint(*o) && !(events && events->IsUnder(middle, o))) continue;
        controls.push_back({NameOf(*o), r, o, view});
    }
    return controls;
}

// Problems are gathered before anything is printed, because the first line already gives their
// number.
void DriverLayout::Dump(std::ostream& out) const {
    const std::vector<Control> controls = Controls();
    const float w = static_cast<float>(_engine.ScreenWidth()), h = static_cast<float>(_engine.ScreenHeight());
    std::vector<std::string> problems;
    for (const Control& c : controls) {
        const Rect& r = c.screen;
        // In a window 1000 pixels wide, a right edge at 1000.4 passes and one at 1001 is reported,
        // as the limit is 1000.5.
        if (r.x < -Tolerance || r.y < -Tolerance || r.x + r.width > w + Tolerance ||
            r.y + r.height > h + Tolerance)
            problems.push_back("outside " + c.name + " " + DriverLine::Number(r.x) + " " +
                               DriverLine::Number(r.y) + " " + DriverLine::Number(r.width) + " " +
                               DriverLine::Number(r.height));
    }
    // Starting j after i compares a pair once and never a control with itself.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            // A control inside another (a switch's track in its row) is one control.
            if (a.object->IsChildOf(b.object) || b.object->IsChildOf(a.object)) continue;
            // A card may float over scrolling content (the consent card over the photo grid).
            if (a.scrollView != b.scrollView) continue;
            const Rect both = Intersect(a.screen, b.screen);
            // Both directions must exceed the tolerance, so controls that merely share an edge do
            // not overlap.
            if (both.width > Tolerance && both.height > Tolerance)
                problems.push_back("overlap " + a.name + " " + b.name);
        }
    out << "layout controls " << controls.size() << " problems " << problems.size() << '\n';
    for (const Control& c : controls)
        out << "control " << c.name << ' ' << DriverLine::Number(c.screen.x) << ' '
            << DriverLine::Number(c.screen.y) << ' ' << DriverLine::Number(c.screen.width) << ' '
            << DriverLine::Number(c.screen.height) << '\n';
    for (const std::string& p : problems) out << p << '\n';
}

}  // namespace pf
