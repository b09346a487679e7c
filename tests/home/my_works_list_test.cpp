// The rebuild both My Works lists share, on a real scene with real cells.
#include "home/my_works_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/completed_puzzle.h"
#include "home/completed_puzzle_model.h"
#include "platform/ui/button.h"
#include "shell/shell_test_support.h"

namespace pf {
namespace {

// An empty component, there because Rebuild takes a component as the list's owner.
class ListOwner : public Component {};

class MyWorksListTest : public ::testing::Test, protected test::ShellFixture {
protected:
    MyWorksListTest() {
        // Error lines are collected rather than failing a test at once, so a test can compare the
        // exact messages or require that there were none.
        engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.push_back(std::string(text));
        });
        owner = tree.CreateObject("List")->AddComponent<ListOwner>();
        grid = RectTransform::Create(tree, "Grid", owner->Owner())->Owner();
        description = tree.CreateObject("Description", owner->Owner());
    }

    // Cells with a button, or without the cell component when broken.
    static Template Cells(bool broken = false) {
        return [broken](SceneTree& t, GameObject* parent) -> GameObject* {
            GameObject* cell = RectTransform::Create(t, "Cell", parent)->Owner();
            cell->AddComponent<Button>();
            if (!broken) cell->AddComponent<CompletedPuzzle>();
            return cell;
        };
    }
    // Runs the shared rebuild with callbacks that only take notes: filled gets the icon name a
    // cell holds at the moment it is filled, tapped the icon name of the model whose cell was
    // pressed. A null grid can be passed to try the failure path.
    void Rebuild(const Template& cells, const std::vector<CompletedPuzzleModel>& models, GameObject* into) {
        MyWorksList::Rebuild<CompletedPuzzle>(
            *owner, {"completed", "CompletedPuzzle", cells, into, nullptr, description}, models,
            [this](CompletedPuzzle& cell, const CompletedPuzzleModel&) {
                filled.push_back(cell.iconName);
                return false;
            },
            [this](const CompletedPuzzleModel& model) { tapped.push_back(model.IconName); });
    }
    // Needs a valid index; the result is null for a cell built by the broken template.
    CompletedPuzzle* Cell(int index) { return grid->Children()[index]->GetComponent<CompletedPuzzle>(); }

    ListOwner* owner = nullptr;
    GameObject* grid = nullptr;
    GameObject* description = nullptr;
    std::vector<std::string> errors, filled, tapped;
};

const std::vector<CompletedPuzzleModel> TwoPhotos{{"Nature", "a_s.jpg", "http://h/a"},
                                                  {"Cats", "b_s.jpg", "http://h/b"}};

TEST_F(MyWorksListTest, EachRebuildLeavesOneNamedCellPerModelAndTheDescriptionOnlyWhenEmpty) {
    Rebuild(Cells(), TwoPhotos, grid);
    // The same two models again: cells left over from the first call would make the count 4. No
    // frame is run in between, so the old cells must have left the grid by the time Rebuild
    // returns.
    Rebuild(Cells(), TwoPhotos, grid);
    ASSERT_EQ(grid->ChildCount(), 2u) << "the first rebuild's cells are gone";
    EXPECT_EQ(Cell(1)->packName, "Cats");
    EXPECT_EQ(Cell(1)->iconName, "b_s.jpg");
    EXPECT_EQ(filled, (std::vector<std::string>{"a_s.jpg", "b_s.jpg", "a_s.jpg", "b_s.jpg"}))
        << "each cell is filled with its names already set";
    EXPECT_FALSE(description->ActiveSelf());
    Rebuild(Cells(), {}, grid);
    EXPECT_EQ(grid->ChildCount(), 0u);
    EXPECT_TRUE(description->ActiveSelf());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MyWorksListTest, ATapMakesTheCellsPhotoTheCurrentOneBeforeTheListsAction) {
    Rebuild(Cells(), TwoPhotos, grid);
    // The second cell is pressed, so a list that always took its first photo would fail here.
    Cell(1)->Click()->Invoke();
    EXPECT_EQ(Prefs::CurrentPackName(), "Cats");
    EXPECT_EQ(Prefs::CurrentPhotoName(), "b_s.jpg");
    EXPECT_EQ(tapped, std::vector<std::string>{"b_s.jpg"});
}

TEST_F(MyWorksListTest, AMissingGridOrCellIsLoggedAndNothingBroken) {
    Rebuild(Cells(), TwoPhotos, nullptr);
    // A missing grid gives one message for the whole list, however many models there are.
    EXPECT_EQ(errors, std::vector<std::string>{"The completed list has no grid or cell template"});
    errors.clear();
    Rebuild(Cells(true), TwoPhotos, grid);
    // A bad cell is found per model, so two photos give the same message twice, and neither cell
    // reaches the fill callback.
    EXPECT_EQ(errors,
              std::vector<std::string>(2, "The completed list's cell template has no CompletedPuzzle"));
    EXPECT_TRUE(filled.empty());
}

}  // namespace
}  // namespace pf
