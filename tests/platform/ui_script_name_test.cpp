/*
 * Attaches a script name to a button and looks the object up by it through the tree. The lookup
 * matches the whole name, ignores the object's own name and also finds objects under an inactive
 * parent. Once the object is destroyed and a step has run, the name finds nothing.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"

namespace pf {
namespace {

TEST(ScriptName, FindsANamedObjectAnywhereInTheLiveScene) {
    Engine engine(test::FixedStepOptions());
    SceneTree& tree = engine.Tree();
    GameObject* panel = tree.CreateObject("Panel");
    auto* zoom = RectTransform::Create(tree, "Zoom Button", panel)->Owner()->AddComponent<Button>();
    ScriptName::Attach(zoom, "zoom");
    ScriptName::Attach(nullptr, "nothing");  // a builder's missing button names nothing
    panel->SetActive(false);                 // hidden panels keep their names
    engine.Step();

    EXPECT_EQ(ScriptName::Find(tree, "zoom"), zoom->Owner());
    EXPECT_EQ(ScriptName::Find(tree, "Zoom Button"), nullptr);  // the script name, not the object's
    EXPECT_EQ(ScriptName::Find(tree, "zoo"), nullptr);
    EXPECT_EQ(ScriptName::Find(tree, "nothing"), nullptr);

    // The lookup is checked after a further step, so the test does not demand that the name vanish
    // within the Destroy call itself.
    tree.Destroy(zoom->Owner());
    engine.Step();
    EXPECT_EQ(ScriptName::Find(tree, "zoom"), nullptr);
}

}  // namespace
}  // namespace pf
