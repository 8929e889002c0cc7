/*
 * Checks that listeners of one category can overlap and that each stops receiving when it is
 * destroyed. Messages go out while two, one and no listeners of the category live, and the
 * collected lines are compared at the end.
 */
#include "platform/CategoryListener.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Diag.h"

namespace {

constexpr uint32_t kArch = DiagCategory("ARCH");
constexpr uint32_t kArcw = DiagCategory("ARCW");

TEST(CategoryListener, ListenersOfOneCategoryShareTheHandlerWhileTheyLive) {
  std::vector<std::string> outer;
  std::vector<std::string> other;
  std::optional<CategoryListener> inner;
  std::vector<std::string> innerLines;
  {
    const CategoryListener first(kArch, [&](std::string_view line) { outer.emplace_back(line); });
    const CategoryListener second(kArcw, [&](std::string_view line) { other.emplace_back(line); });
    inner.emplace(kArch, [&](std::string_view line) { innerLines.emplace_back(line); });
    DiagCategoryMessage(kArch, "both %d", 2);
    // Ends the later listener alone; the first one of the same category has to go on receiving.
    inner.reset();
    DiagCategoryMessage(kArch, "outer only");
    DiagCategoryMessage(kArcw, "warning");
  }
  // With every listener gone the handler slots are free again: a new one registers anew.
  DiagCategoryMessage(kArch, "nobody");
  const CategoryListener again(kArch, [&](std::string_view line) { outer.emplace_back(line); });
  DiagCategoryMessage(kArch, "again");

  // "nobody" is missing because it was sent between the end of the block and the new listener.
  EXPECT_EQ(outer, (std::vector<std::string>{"both 2", "outer only", "again"}));
  EXPECT_EQ(innerLines, std::vector<std::string>{"both 2"});
  EXPECT_EQ(other, std::vector<std::string>{"warning"});
}

}  // namespace
