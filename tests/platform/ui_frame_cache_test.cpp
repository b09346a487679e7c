// What the frame keeps from one frame to the next (hit tests, rectangles, the layout, the kinds of
// components) must follow every change that matters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/pointer_injector.h"

namespace pf {
namespace {

using Names = std::vector<std::string>;

class Probe : public PointerHandler {
public:
    // The journal belongs to the test and is held by reference, so the test can clear it between
    // steps.
    Probe(Names& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
    void OnPointerEnter(PointerEventData&) override { _journal.push_back(_tag + ".enter"); }
    void OnPointerExit(PointerEventData&) override { _journal.push_back(_tag + ".exit"); }

private:
    Names& _journal;
    std::string _tag;
};

class FrameCacheTest : public ::testing::Test {
protected:
    FrameCacheTest() {
        canvas = RectTransform::Create(engine.Tree(), "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        engine.Tree().CreateObject("events")->AddComponent<EventSystem>();
    }
    // Returns the rectangle rather than the image, since these tests resize and move boxes after
    // making them.
    RectTransform* Box(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        auto* rt = RectTransform::Create(engine.Tree(), name, parent ? parent : canvas->Owner());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->Owner()->SetPosition({centre, 0});
        rt->Owner()->AddComponent<Image>();
        return rt;
    }
    void MovePointer(Vec2 at) { pointer.Send(InputEvent::Kind::PointerMove, at); }
    // The lambda is called on the spot, because the options need changing before the engine is
    // built from them.
    Engine engine{[] {
        auto o = test::FixedStepOptions();
        o.width = 1920;  // the canvas is 1:1 with the screen
        o.height = 1080;
        return o;
    }()};
    test::PointerInjector pointer{engine};
    RectTransform* canvas;
};

// After the first move no pointer event is sent, so every later enter or exit has to come from a
// change in the scene. A hit result kept only until the pointer moves would fail here.
TEST_F(FrameCacheTest, AStillPointerSeesWhatComesAndGoesUnderIt) {
    Names journal;
    // The holder has no image, so it serves purely as an ancestor to move.
    GameObject* holder = RectTransform::Create(engine.Tree(), "holder", canvas->Owner())->Owner();
    auto* box = Box("box", {100, 100}, {50, 50}, holder);
    box->Owner()->AddComponent<Probe>(journal, "box");
    MovePointer({400, 300});
    test::RunFrames(engine, 2);
    EXPECT_TRUE(journal.empty());
    box->Owner()->SetPosition({400, 300, 0});  // moved under the pointer
    engine.Step();
    EXPECT_EQ(journal, (Names{"box.enter"}));
    const Vec3 at = holder->LocalPosition();
    // The box's own local position stays the same; only its parent moves. What is kept for the box
    // must therefore also depend on its ancestors.
    holder->SetLocalPosition(at + Vec3{500, 0, 0});  // an ancestor takes it away
    engine.Step();
    EXPECT_EQ(journal, (Names{"box.enter", "box.exit"}));
    holder->SetLocalPosition(at);
    // Both moves happen before the step. Putting the holder back alone would bring the box under
    // the pointer again and add another enter.
    box->Owner()->SetPosition({100, 100, 0});
    engine.Step();
    journal.clear();
    // Around its centre (100, 100) the box now reaches x = 450 and y = 350, which takes in the
    // pointer at (400, 300).
    box->SetSizeDelta({700, 500});  // grown under the pointer
    engine.Step();
    EXPECT_EQ(journal, (Names{"box.enter"}));
}

// No frame runs in this test: each size has to be right as soon as something it depends on
// changes.
TEST_F(FrameCacheTest, ARectangleFollowsItsParentsSizeAndItsNewParent) {
    auto* parent = RectTransform::Create(engine.Tree(), "parent", canvas->Owner());
    parent->SetSizeDelta({200, 100});
    auto* child = RectTransform::Create(engine.Tree(), "child", parent->Owner());
    // With stretched anchors the size is the parent's plus the delta: 200 - 20 = 180 and 100 - 10
    // = 90.
    child->SetAnchors({0, 0}, {1, 1});
    child->SetSizeDelta({-20, -10});
    EXPECT_EQ(child->Size(), (Vec2{180, 90}));
    parent->SetSizeDelta({400, 300});
    EXPECT_EQ(child->Size(), (Vec2{380, 290}));
    auto* other = RectTransform::Create(engine.Tree(), "other", canvas->Owner());
    other->SetSizeDelta({50, 40});
    child->Owner()->SetParent(other->Owner());
    EXPECT_EQ(child->Size(), (Vec2{30, 30}));
    // A plain object under it gains a rectangle: the child is anchored in that now.
    GameObject* plain = engine.Tree().CreateObject("plain", canvas->Owner());
    child->Owner()->SetParent(plain);
    // The new parent has no rectangle and counts as size zero, so the bare delta is left, negative
    // as it is.
    EXPECT_EQ(child->Size(), (Vec2{-20, -10}));
    // The child itself is not touched here; its kept size must be dropped because its parent
    // gained a rectangle. 100 - 20 = 80 and 100 - 10 = 90.
    RectTransform::Ensure(plain)->SetSizeDelta({100, 100});
    EXPECT_EQ(child->Size(), (Vec2{80, 90}));
}

TEST_F(FrameCacheTest, AGroupIsLaidOutAgainWhenItsChildrenChangeAndOnlyThen) {
    auto* panel = RectTransform::Create(engine.Tree(), "panel", canvas->Owner());
    panel->SetSizeDelta({500, 100});
    panel->Owner()->AddComponent<HorizontalLayoutGroup>();
    auto* a = Box("a", {0, 0}, {100, 50}, panel->Owner());
    auto* b = Box("b", {0, 0}, {100, 50}, panel->Owner());
    engine.Step();
    UiSystem* ui = UiSystem::Find(engine.Tree());
    ASSERT_NE(ui, nullptr);
    // The two slots are remembered from the first layout, so the test does not depend on how the
    // group works them out.
    const float aFirst = a->Owner()->LocalPosition().x;
    const float bFirst = b->Owner()->LocalPosition().x;
    ASSERT_LT(aFirst, bFirst);
    int passes = ui->LayoutPassCount();

    b->Owner()->SetAsFirstSibling();
    engine.Step();
    // Raising the baseline inside the check asks for exactly one more pass; a second, needless one
    // would fail as well.
    EXPECT_EQ(ui->LayoutPassCount(), ++passes);
    // Now first in the row, b takes the slot that a had. Both are equally wide, so the slots
    // themselves stay put.
    EXPECT_EQ(b->Owner()->LocalPosition().x, aFirst);

    b->Owner()->SetAsFirstSibling();  // already first: nothing to do
    engine.Step();
    EXPECT_EQ(ui->LayoutPassCount(), passes);

    // Taking a child out changes the group it leaves, although the child lives on elsewhere.
    b->Owner()->SetParent(canvas->Owner());
    engine.Step();
    EXPECT_EQ(ui->LayoutPassCount(), ++passes);
    EXPECT_EQ(a->Owner()->LocalPosition().x, 0);  // alone, it spreads over the whole row

    Box("c", {0, 0}, {100, 50}, panel->Owner());
    engine.Step();
    EXPECT_EQ(ui->LayoutPassCount(), ++passes);

    // Moving, and a new child of something that is not a group, are no layout change.
    b->Owner()->SetPosition({300, 300, 0});
    // By now b hangs from the canvas and not from the panel, so neither its move nor its new child
    // concerns the group.
    engine.Tree().CreateObject("d", b->Owner());
    engine.Step();
    EXPECT_EQ(ui->LayoutPassCount(), passes);
}

// Lookup by a base type must find the derived component, and a kind that is not there must give
// null.
TEST_F(FrameCacheTest, ComponentsAreFoundByKindOnlyWhileTheyLive) {
    GameObject* o = engine.Tree().CreateObject("o", canvas->Owner());
    RectTransform::Ensure(o);
    auto* text = o->AddComponent<Text>();
    auto* button = o->AddComponent<Button>();
    EXPECT_EQ(o->GetComponent<Graphic>(), text);
    EXPECT_EQ(o->GetComponent<Image>(), nullptr);  // a graphic, but not an image
    EXPECT_EQ(o->GetComponent<Selectable>(), button);
    // One button answers to two kinds, as a selectable and as a pointer handler.
    EXPECT_EQ(o->GetComponent<PointerHandler>(), button);
    EXPECT_EQ(o->GetComponent<RectMask>(), nullptr);
    auto* mask = o->AddComponent<RectMask>();
    EXPECT_EQ(o->GetComponent<RectMask>(), mask);
    engine.Tree().DestroyImmediate(mask);
    // The lookup stops finding the mask at once, before any frame has ended.
    EXPECT_EQ(o->GetComponent<RectMask>(), nullptr);
    engine.Step();  // the end of the frame forgets the destroyed one
    EXPECT_FALSE(o->MayHave(ComponentKind::RectMask));
    // The text is still alive, so forgetting the mask must not take the graphic kind with it.
    EXPECT_TRUE(o->MayHave(ComponentKind::Graphic));
}

}  // namespace
}  // namespace pf
