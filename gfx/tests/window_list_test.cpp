// The rules every window display keeps for its windows, on a fake screen that
// records which ones the backend was asked to destroy.
#include "display/window_list.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace gfx::detail {
namespace {

// Each test opens fake screens in a list, runs Close, Choose or CloseAllButCurrent on that list
// and the current pointer, then compares which screens remain, which one is current and which
// reached the destroy callback. Screens are told apart by id, handed out in opening order from 0,
// because a screen can lose its number and live on.
struct FakeScreen {
  int number = -1;
  int id = 0;  // stays when the number goes
};

class WindowListTest : public ::testing::Test {
 protected:
  // Screens with these numbers, in this order; the first is current.
  void Open(std::initializer_list<int> numbers) {
    for (int n : numbers) {
      screens.push_back(std::make_unique<FakeScreen>(FakeScreen{n, next_id++}));
    }
    // Points at the heap object, not at the list element, so it stays valid while the vector grows
    // or shifts. At least one number must be given, as front() needs an element.
    current = screens.front().get();
  }

  // Goes by present position, which equals the id only until a screen is removed.
  FakeScreen& At(int index) { return *screens.at(static_cast<size_t>(index)); }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& s : screens) ids.push_back(s->id);
    return ids;
  }

  auto Destroyer() {
    return [this](FakeScreen& s) { destroyed.push_back(s.id); };
  }

  window_list::ScreenList<FakeScreen> screens;
  FakeScreen* current = nullptr;
  std::vector<int> destroyed;
  int next_id = 0;
};

TEST_F(WindowListTest, ClosingTheLastWindowKeepsItsScreenUnnumbered) {
  Open({4});
  EXPECT_FALSE(window_list::Close(screens, current, 4, Destroyer()));
  EXPECT_TRUE(destroyed.empty());
  ASSERT_EQ(screens.size(), 1U);
  EXPECT_EQ(current, screens.front().get());
  EXPECT_EQ(current->number, -1);
}

TEST_F(WindowListTest, ClosingAnUnknownNumberChangesNothing) {
  Open({1, 2});
  EXPECT_FALSE(window_list::Close(screens, current, 9, Destroyer()));
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
  EXPECT_EQ(current->number, 1);
}

TEST_F(WindowListTest, ClosingTheCurrentHandsOverToTheFront) {
  Open({1, 2, 3});
  current = &At(2);
  EXPECT_TRUE(window_list::Close(screens, current, 3, Destroyer()));
  EXPECT_EQ(destroyed, (std::vector<int>{2}));
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
  EXPECT_EQ(current, &At(0));
}

TEST_F(WindowListTest, ClosingAnotherKeepsTheCurrent) {
  Open({1, 2, 3});
  current = &At(2);
  EXPECT_TRUE(window_list::Close(screens, current, 1, Destroyer()));
  EXPECT_EQ(destroyed, (std::vector<int>{0}));
  // Id 0 leaves the front, so the current screen moves from index 2 to 1 but must stay current.
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(current->id, 2);
}

TEST_F(WindowListTest, ChoosingFindsTheNumberedOrTheUnnumberedOne) {
  struct Case {
    int chosen;
    int current_id;
  };
  // Screen ids 0..2 carry numbers 5, -1, 7; screen 3 is current at the start.
  for (const Case c : {Case{5, 0}, Case{7, 2}, Case{-1, 1}, Case{9, 1}}) {
    SCOPED_TRACE(c.chosen);
    // Frees the screen current points to, so Open must follow before current is read again.
    screens.clear();
    next_id = 0;
    Open({5, -1, 7, 8});
    current = &At(3);
    window_list::Choose(screens, current, c.chosen);
    EXPECT_EQ(current->id, c.current_id);
  }
}

TEST_F(WindowListTest, ChoosingAnUnknownNumberWithNoneUnnumberedKeepsTheCurrent) {
  Open({1, 2});
  current = &At(1);
  window_list::Choose(screens, current, 9);
  EXPECT_EQ(current->id, 1);
}

TEST_F(WindowListTest, ClosingAllKeepsOnlyTheCurrentUnnumbered) {
  Open({1, 2, 3});
  current = &At(1);
  window_list::CloseAllButCurrent(screens, current, Destroyer());
  // The ids arrive in list order, with the kept screen, id 1, left out.
  EXPECT_EQ(destroyed, (std::vector<int>{0, 2}));
  ASSERT_EQ(screens.size(), 1U);
  EXPECT_EQ(screens.front().get(), current);
  EXPECT_EQ(current->id, 1);
  EXPECT_EQ(current->number, -1);
}

}  // namespace
}  // namespace gfx::detail
