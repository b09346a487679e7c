/*
 * Drives an engine step by step and checks how the scene tree orders callbacks, ends objects,
 * places them and switches scenes. Probe components append to one journal, which is compared
 * whole, so an extra or missing callback fails a test just as a wrong order does. Handles show
 * when an object is really gone. Destroy and LoadScene take effect at the end of the step, while
 * SetActive, DestroyImmediate and LoadSceneNow have done their work when they return.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/engine.h"

namespace pf {
namespace {

// Records every lifecycle step it sees into a shared journal.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}

protected:
    void Awake() override { _journal.push_back(_tag + ".Awake"); }
    void OnEnable() override { _journal.push_back(_tag + ".OnEnable"); }
    void Start() override { _journal.push_back(_tag + ".Start"); }
    void Update() override { _journal.push_back(_tag + ".Update"); }
    void LateUpdate() override { _journal.push_back(_tag + ".LateUpdate"); }
    void OnDisable() override { _journal.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { _journal.push_back(_tag + ".OnDestroy"); }

private:
    std::vector<std::string>& _journal;
    std::string _tag;
};

class SceneTreeTest : public ::testing::Test {
protected:
    Engine engine{test::FixedStepOptions()};
    // Bound from engine, so it must be declared after it: members are initialised in declaration
    // order.
    SceneTree& tree = engine.Tree();
    std::vector<std::string> journal;
};

TEST_F(SceneTreeTest, StepsRunInFrameOrderAcrossObjects) {
    auto* a = tree.CreateObject("a");
    a->AddComponent<Probe>(journal, "a");
    auto* b = tree.CreateObject("b");
    b->AddComponent<Probe>(journal, "b");
    engine.Step();
    // Awake and OnEnable come as a pair for each object, while Start, Update and LateUpdate each
    // pass over both objects before the next phase begins.
    std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "b.Awake",  "b.OnEnable",   "a.Start",
                                         "b.Start", "a.Update",   "b.Update", "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTreeTest, TemplateCopyAwakesAfterTheWholeTreeIsBuilt) {
    Template tmpl = [&](SceneTree& t, GameObject* parent) {
        auto* root = t.CreateObject("root", parent);
        root->AddComponent<Probe>(journal, "root");
        // Written after the root has its probe but before the child exists. Coming first in the
        // journal, it proves that adding a component inside a template does not wake it yet.
        journal.push_back("built child");
        auto* child = t.CreateObject("child", root);
        child->AddComponent<Probe>(journal, "child");
        return root;
    };
    tree.Instantiate(tmpl);
    std::vector<std::string> expected = {"built child", "root.Awake", "root.OnEnable", "child.Awake",
                                         "child.OnEnable"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTreeTest, InactiveObjectAwakesOnlyWhenActivated) {
    auto* parent = tree.CreateObject("p");
    parent->SetActive(false);
    auto* child = tree.CreateObject("c", parent);
    child->AddComponent<Probe>(journal, "c");
    engine.Step();
    // The child is active itself, but its inactive parent holds back even Awake, and a whole step
    // does not change that.
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    // Waking happens inside SetActive, without a step; Start is absent because no step has
    // followed.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(SceneTreeTest, DestroyWaitsForTheEndOfTheFrameAndHandlesReadAsNone) {
    auto* o = tree.CreateObject("o");
    auto* p = o->AddComponent<Probe>(journal, "o");
    Handle<GameObject> ho(o);
    Handle<Probe> hp(p);
    engine.Step();
    // Drops the entries for waking and the first frame, so that the journal below holds just the
    // frame of the destroy.
    journal.clear();
    tree.Destroy(o);
    EXPECT_TRUE(ho);
    EXPECT_TRUE(journal.empty());
    engine.Step();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.Get(), nullptr);
    // The frame in which it was destroyed still updated it.
    EXPECT_EQ(journal, (std::vector<std::string>{"o.Update", "o.LateUpdate", "o.OnDisable", "o.OnDestroy"}));
}

TEST_F(SceneTreeTest, DestroyImmediateKillsHandlesAtOnceWithChildren) {
    auto* o = tree.CreateObject("o");
    auto* child = tree.CreateObject("child", o);
    Handle<GameObject> hc(child);
    tree.DestroyImmediate(o);
    // The handle is to the child, so this shows that destroying the parent takes its children
    // along before the call returns.
    EXPECT_FALSE(hc);
    EXPECT_TRUE(tree.Roots().empty());
    engine.Step();
    EXPECT_EQ(tree.ObjectCount(), 0);
}

TEST_F(SceneTreeTest, SiblingIndexMoves) {
    auto* parent = tree.CreateObject("p");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 4; ++i) kids.push_back(tree.CreateObject(std::to_string(i), parent));
    // The order goes 0123, then 3012 here, 3120 after the next line and 3201 after the last move,
    // which leaves kids[2] at index 1.
    kids[3]->SetAsFirstSibling();
    kids[0]->SetAsLastSibling();
    kids[1]->SetSiblingIndex(99);  // clamped to the end
    std::string order;
    for (auto* c : parent->Children()) order += c->Name();
    EXPECT_EQ(order, "3201");
    EXPECT_EQ(kids[2]->SiblingIndex(), 1);
}

TEST_F(SceneTreeTest, WorldTransformsAndReparentingKeepWorldPosition) {
    auto* a = tree.CreateObject("a");
    a->SetLocalPosition({100, 50, 0});
    a->SetLocalScale({2, 2, 1});
    a->SetLocalEulerAngles({0, 0, 90});
    auto* c = tree.CreateObject("c", a);
    c->SetLocalPosition({10, 0, 0});
    // Scaled by 2 and turned a quarter: (10,0) -> (0,20).
    EXPECT_EQ(c->Position(), (Vec3{100, 70, 0}));
    // The way back: taking off the position leaves (0,20), turning back a quarter gives (20,0),
    // and halving gives (10,0).
    EXPECT_EQ(a->InverseTransformPoint({100, 70, 0}), (Vec3{10, 0, 0}));

    auto* b = tree.CreateObject("b");
    b->SetLocalPosition({-5, -5, 0});
    // By default the world placement is kept and the local values are recomputed: 100 - (-5) = 105
    // and 70 - (-5) = 75. The new parent has no scale or turn, so c must take over the 2 and the
    // 90 degrees itself.
    c->SetParent(b);
    EXPECT_EQ(c->Position(), (Vec3{100, 70, 0}));
    EXPECT_EQ(c->LocalPosition(), (Vec3{105, 75, 0}));
    EXPECT_FLOAT_EQ(c->LossyScale().x, 2);
    EXPECT_FLOAT_EQ(c->WorldRotationZ(), 90);

    auto* d = tree.CreateObject("d");
    d->SetLocalPosition({3, 4, 0});
    // Passing false keeps the local values instead, so the object moves in the world: (-5 + 3, -5
    // + 4) = (-2,-1).
    d->SetParent(b, false);
    EXPECT_EQ(d->Position(), (Vec3{-2, -1, 0}));

    // Sets the world position; the local one becomes 0 - (-5) = 5 on both axes.
    c->SetPosition({0, 0, 0});
    EXPECT_EQ(c->LocalPosition(), (Vec3{5, 5, 0}));
}

TEST_F(SceneTreeTest, SceneLoadKeepsPersistentObjectsAndNotifies) {
    std::vector<int> loaded;
    tree.sceneLoaded.Add([&](int i) { loaded.push_back(i); });
    tree.RegisterScene(0, "A", [&](SceneTree& t) { t.CreateObject("fromA"); });
    tree.RegisterScene(1, "B", [&](SceneTree& t) { t.CreateObject("fromB"); });
    tree.LoadSceneNow(0);
    auto* keeper = tree.CreateObject("keeper");
    tree.DontDestroyOnLoad(keeper);
    // fromA was created before keeper, so it is the first root.
    Handle<GameObject> fromA(tree.Roots()[0]);
    tree.LoadScene(1);
    EXPECT_EQ(tree.ActiveScene(), 0);  // waits for the end of the frame
    engine.Step();
    EXPECT_EQ(tree.ActiveScene(), 1);
    EXPECT_FALSE(fromA);
    std::vector<std::string> names;
    for (auto* r : tree.Roots()) names.push_back(r->Name());
    // The persistent object survives the unload, and the new scene's root is added after it.
    EXPECT_EQ(names, (std::vector<std::string>{"keeper", "fromB"}));
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
}

// Queues the destroy of another object when it stops being active (as a page drops its grid).
class DestroysOnDisable : public Component {
public:
    explicit DestroysOnDisable(GameObject* other) : _other(other) {}

protected:
    void OnDisable() override {
        // The handle reads as null once the other object is gone, so a late OnDisable queues
        // nothing.
        if (GameObject* o = _other.Get()) o->Tree().Destroy(o);
    }

private:
    Handle<GameObject> _other;
};

TEST_F(SceneTreeTest, DestroyQueuedDuringASceneUnloadDoesNotOutliveTheObject) {
    tree.RegisterScene(0, "A", [&](SceneTree& t) {
        GameObject* page = t.CreateObject("page");
        // The grid is a child of the page, so the unload destroys it together with the page while
        // the queued destroy still names it.
        GameObject* grid = t.CreateObject("grid", page);
        page->AddComponent<DestroysOnDisable>(grid);
    });
    tree.RegisterScene(1, "B", [&](SceneTree& t) { t.CreateObject("fromB"); });
    tree.LoadSceneNow(0);
    engine.Step();
    tree.LoadScene(1);
    engine.Step();  // unloads A: the page's OnDisable queues the grid, which goes with the page
    // Counted after the switch to B; a leftover queue entry handled in the next two steps could
    // disturb this number.
    const int objects = tree.ObjectCount();
    engine.Step();  // the queue must hold nothing of A any more
    engine.Step();
    EXPECT_EQ(tree.ObjectCount(), objects);
    ASSERT_EQ(tree.Roots().size(), 1u);
    EXPECT_EQ(tree.Roots()[0]->Name(), "fromB");
}

}  // namespace
}  // namespace pf
