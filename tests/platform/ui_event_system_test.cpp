/*
 * Drives simulated pointer input through a real engine and checks which UI objects are hit,
 * selected, entered, clicked or toggled. The fixture builds one canvas and one event system, and
 * the tests add image boxes to it and let a frame settle the scene. Some tests then ask for the
 * raycast list directly, while others send pointer events and read back the selection, a journal
 * of enter and exit calls, or listener counts. Behaviour sits on components added to a box's
 * owner, so a press that hits a child image can act on a parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "support/pointer_injector.h"

namespace pf {
namespace {
using Names = std::vector<std::string>;

// Writes what the pointer does to it into a journal.
class PointerProbe : public PointerHandler {
public:
    // The journal is shared by reference, so several probes write into one list and the order of
    // calls between objects can be checked.
    PointerProbe(std::vector<std::string>& journal, std::string tag)
        : _journal(journal), _tag(std::move(tag)) {}
    void OnPointerEnter(PointerEventData&) override { _journal.push_back(_tag + ".enter"); }
    void OnPointerExit(PointerEventData&) override { _journal.push_back(_tag + ".exit"); }

private:
    std::vector<std::string>& _journal;
    std::string _tag;
};

class EventSystemTest : public ::testing::Test {
protected:
    // The engine and the pointer already exist here: their member initialisers run before this
    // body, though they are declared further down.
    EventSystemTest() {
        canvas = RectTransform::Create(engine.Tree(), "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        events = engine.Tree().CreateObject("events")->AddComponent<EventSystem>();
    }
    // An image of the given size centred at a canvas point (the canvas is 1:1 with the screen).
    Image* Box(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        auto* rt = RectTransform::Create(engine.Tree(), name, parent ? parent : canvas->Owner());
        // Both anchors sit on one point, so the size delta is the box's full size, whatever the
        // parent measures.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        // This sets the canvas position, not an offset from the parent, so a nested box is given
        // in the same coordinates as its parent.
        rt->Owner()->SetPosition({centre, 0});
        return rt->Owner()->AddComponent<Image>();
    }
    // Asks the event system straight away, without a pointer event or a frame, and keeps its
    // order: the first name is the frontmost hit.
    std::vector<std::string> HitNames(Vec2 at) {
        std::vector<std::string> out;
        for (auto& hit : events->RaycastAll(at)) out.push_back(hit.gameObject->Name());
        return out;
    }
    // Needs no engine step after it: callers read the outcome as soon as it returns.
    void Pointer(InputEvent::Kind kind, Vec2 at) { pointer.Send(kind, at); }
    void Tap(Vec2 at) { pointer.Tap(at); }
    // Must stay above the pointer, which is built from it; members are initialised in the order
    // they are declared.
    Engine engine{test::FullHdOptions()};
    test::PointerInjector pointer{engine};
    RectTransform* canvas;
    EventSystem* events;
};

// Sibling order decides within a canvas and a child lies in front of its parent; the sort order
// decides between canvases.
TEST_F(EventSystemTest, HitsComeFrontToBackAcrossCanvasesAndSiblings) {
    auto* panel = Box("panel", {500, 500}, {400, 400});
    Box("under", {500, 500}, {100, 100}, panel->Owner());
    Box("over", {520, 500}, {100, 100}, panel->Owner());
    auto* overlay = RectTransform::Create(engine.Tree(), "overlay");
    overlay->Owner()->AddComponent<Canvas>()->SetSortOrder(5);
    auto* shade = RectTransform::Create(engine.Tree(), "shade", overlay->Owner());
    // Anchors stretched from corner to corner with a zero size delta make the shade cover the
    // whole overlay, so it is over every point tested below.
    shade->SetAnchors({0, 0}, {1, 1});
    shade->SetSizeDelta({0, 0});
    shade->Owner()->AddComponent<Image>();
    engine.Step();
    EXPECT_EQ(HitNames({510, 500}), (Names{"shade", "over", "under", "panel"}));
    // No frame runs before the next query, so deactivation has to count at once.
    shade->Owner()->SetActive(false);
    EXPECT_EQ(HitNames({510, 500}), (Names{"over", "under", "panel"}));
    // "over" spans x 470 to 570 and "under" 450 to 550, so 460 misses the first and still hits the
    // second.
    EXPECT_EQ(HitNames({460, 500}), (Names{"under", "panel"}));
    EXPECT_EQ(HitNames({900, 900}), Names{});
}

struct BlockCase {
    const char* name;
    // A plain function pointer is enough, since the cases pass lambdas that capture nothing.
    void (*apply)(Image* front, GameObject* group);
    Names expected;
};

class HitBlocking : public EventSystemTest, public ::testing::WithParamInterface<BlockCase> {};

// Three boxes of shrinking size share one centre, so a single point covers them all and a name
// missing from the list was skipped, not missed. "front" is a child of "group", while "back" is a
// sibling behind it.
TEST_P(HitBlocking, SkipsWhatCannotBeHit) {
    auto* back = Box("back", {300, 300}, {200, 200});
    (void)back;
    auto* groupImage = Box("group", {300, 300}, {150, 150});
    auto* front = Box("front", {300, 300}, {50, 50}, groupImage->Owner());
    GetParam().apply(front, groupImage->Owner());
    engine.Step();
    EXPECT_EQ(HitNames({300, 300}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitBlocking,
    ::testing::Values(BlockCase{"allHit", [](Image*, GameObject*) {}, Names{"front", "group", "back"}},
                      BlockCase{"raycastTargetOff", [](Image* f, GameObject*) { f->raycastTarget = false; },
                                Names{"group", "back"}},
                      BlockCase{"graphicDisabled", [](Image* f, GameObject*) { f->SetEnabled(false); },
                                Names{"group", "back"}},
                      BlockCase{"inactive", [](Image* f, GameObject*) { f->Owner()->SetActive(false); },
                                Names{"group", "back"}},
                      BlockCase{"groupNotBlocking",
                                [](Image*, GameObject* g) {
                                    // The flag covers the group's own image as well as its
                                    // children, so both names drop out.
                                    g->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                                },
                                Names{"back"}},
                      BlockCase{"groupHalfAlphaStillBlocks",
                                [](Image*, GameObject* g) { g->AddComponent<CanvasGroup>()->alpha = 0.5f; },
                                Names{"front", "group", "back"}},
                      BlockCase{"childGroupIgnoringParents",
                                [](Image* f, GameObject* g) {
                                    g->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                                    // A group on the child that ignores its parents cuts it off
                                    // from the flag above: "front" is hit again, while the image
                                    // of "group" stays skipped.
                                    auto* own = f->Owner()->AddComponent<CanvasGroup>();
                                    own->ignoreParentGroups = true;
                                },
                                Names{"front", "back"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(EventSystemTest, RotatedRectsAreHitByTheirShapeNotTheirBounds) {
    auto* diamond = Box("diamond", {400, 400}, {100, 100});
    // Turned by 45 degrees, the square reaches 50 × √2 ≈ 70.7 along the axes. The point (400, 468)
    // is 68 away and hits; (445, 445) is off by 45 + 45 = 90, past the slanted edge.
    diamond->Owner()->SetLocalEulerAngles({0, 0, 45});
    engine.Step();
    EXPECT_EQ(HitNames({400, 468}), Names{"diamond"});  // along the diagonal, within 70.7
    EXPECT_EQ(HitNames({445, 445}), Names{});           // inside the unrotated square, outside the diamond
}

TEST_F(EventSystemTest, PressSelectsASelectableAndClearsOnNothingSelectable) {
    auto* tile = Box("tile", {200, 200}, {100, 100});
    tile->Owner()->AddComponent<Selectable>();
    auto* label = Box("label", {200, 200}, {40, 40}, tile->Owner());
    auto* plain = Box("plain", {600, 200}, {100, 100});
    auto* locked = Box("locked", {900, 200}, {100, 100});
    locked->Owner()->AddComponent<Selectable>()->SetInteractable(false);
    (void)label;
    (void)plain;
    engine.Step();
    Tap({200, 200});  // on the label: the selectable parent is selected
    EXPECT_EQ(events->CurrentSelectedGameObject(), tile->Owner());
    Tap({600, 200});
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    // Selects the tile again first, so that the null after the next tap is the work of that tap
    // and not left over from the one before.
    Tap({200, 200});
    Tap({900, 200});
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    Tap({200, 200});
    Tap({1500, 900});  // empty canvas
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
}

// A slow frame takes a press and the quick move after it at once: the press still lands where
// the pointer went down, and the move shows on the next frame.
TEST_F(EventSystemTest, APressAndAMoveInOneSlowFrameSelectWhereThePointerWentDown) {
    auto* tile = Box("tile", {200, 200}, {100, 100});
    tile->Owner()->AddComponent<Selectable>();
    engine.Step();
    // Events are injected directly so that several wait for the same step.
    Input& input = engine.GetInput();
    input.Inject({InputEvent::Kind::PointerMove, {200, 200}});
    input.Inject({InputEvent::Kind::PointerDown, {200, 200}});
    input.Inject({InputEvent::Kind::PointerMove, {230, 200}});
    input.Inject({InputEvent::Kind::PointerMove, {400, 200}});  // off the tile
    engine.Step();
    EXPECT_TRUE(input.GetPointerDown());
    // The frame ends at the press: both later moves are held back, or the position would read
    // (400, 200) and the press would miss the tile, which spans x 150 to 250.
    EXPECT_EQ(input.PointerPosition(), (Vec2{200, 200}));
    EXPECT_EQ(events->CurrentSelectedGameObject(), tile->Owner());
    engine.Step();
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_TRUE(input.GetPointer());
    EXPECT_EQ(input.PointerPosition(), (Vec2{400, 200}));
    // Selection belongs to the press, so moving off the tile with the button held does not clear
    // it.
    EXPECT_EQ(events->CurrentSelectedGameObject(), tile->Owner());
    // A press, a move and a release in one frame: held for a frame where it went down, released
    // where the pointer went.
    input.Inject({InputEvent::Kind::PointerUp, {400, 200}});
    // Ends the first press in a frame of its own, so the burst below starts with the button up.
    engine.Step();
    input.Inject({InputEvent::Kind::PointerDown, {600, 600}});
    input.Inject({InputEvent::Kind::PointerMove, {620, 600}});
    input.Inject({InputEvent::Kind::PointerUp, {620, 600}});
    engine.Step();
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{600, 600}));
    // Nothing new is injected here: the step works off the move and release left over from the
    // burst.
    engine.Step();
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_FALSE(input.GetPointer());
    EXPECT_EQ(input.PointerPosition(), (Vec2{620, 600}));
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerUpAndDownTheTree) {
    std::vector<std::string> journal;
    auto* outer = Box("outer", {300, 300}, {200, 200});
    outer->Owner()->AddComponent<PointerProbe>(journal, "outer");
    auto* inner = Box("inner", {300, 300}, {50, 50}, outer->Owner());
    inner->Owner()->AddComponent<PointerProbe>(journal, "inner");
    engine.Step();
    // x = 250 lies inside the outer box (200 to 400) but outside the inner one (275 to 325).
    Pointer(InputEvent::Kind::PointerMove, {250, 300});
    EXPECT_EQ(journal, (Names{"outer.enter"}));
    Pointer(InputEvent::Kind::PointerMove, {300, 300});
    // Going into a child does not leave its parent, so no "outer.exit" appears.
    EXPECT_EQ(journal, (Names{"outer.enter", "inner.enter"}));
    Pointer(InputEvent::Kind::PointerMove, {1000, 300});
    // Leaving runs from the innermost object outwards, the reverse of entering.
    EXPECT_EQ(journal, (Names{"outer.enter", "inner.enter", "inner.exit", "outer.exit"}));
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenReleasedOverItAndInteractable) {
    auto* image = Box("button", {300, 300}, {200, 100});
    auto* button = image->Owner()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    engine.Step();
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
    // Pressed look while held over it.
    Pointer(InputEvent::Kind::PointerDown, {300, 300});
    EXPECT_EQ(button->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(image->Tint(), button->colors.pressed);
    Pointer(InputEvent::Kind::PointerMove, {800, 800});  // no drag handler: just leaves
    // The release happens away from the button, so the press made on it does not count as a click,
    // and the pressed look is dropped.
    Pointer(InputEvent::Kind::PointerUp, {800, 800});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Normal);

    button->SetInteractable(false);
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
    EXPECT_EQ(image->Tint(), button->colors.disabled);

    button->SetInteractable(true);
    // The button's own flag was switched back on first, so the group alone is what blocks this
    // tap.
    image->Owner()->AddComponent<CanvasGroup>()->interactable = false;
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);

    // With the group open again, the missing listener is the one reason left for the count to stay
    // at 1.
    image->Owner()->GetComponent<CanvasGroup>()->interactable = true;
    button->RemoveAllListeners();
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ToggleNotifiesOnlyWhenAskedAndOnRealChanges) {
    auto* image = Box("toggle", {300, 300}, {100, 100});
    auto* check = Box("check", {300, 300}, {60, 60}, image->Owner());
    auto* toggle = image->Owner()->AddComponent<Toggle>();
    // The toggle shows its value by enabling and disabling this image, which is why the checks
    // below read whether it is enabled.
    toggle->graphic = check;
    std::vector<bool> changes;
    toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    engine.Step();
    EXPECT_FALSE(check->Enabled());

    // A silent change still updates the value and the check mark; only the listeners are left out.
    toggle->SetIsOn(true, Notify::No);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(check->Enabled());
    toggle->SetIsOn(true, Notify::Yes);  // no change, no event
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOn(false, Notify::Yes);
    // The first entry is false: neither call with true was recorded, the first for being silent
    // and the second for changing nothing.
    EXPECT_EQ(changes, (std::vector<bool>{false}));

    Tap({300, 300});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // The check mark is hit-testable only while shown; the toggle's own image is still hit.
    Tap({300, 300});
    // This tap lands on the check mark, visible since the last tap, and still reaches the toggle
    // on its parent.
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace pf
