#include "app/menus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace app {
namespace {

// The ids of the menu bar's items and of every item below them; the icon's pop-up menu is not among them.
std::set<int> BarItems() {
  std::set<int> bar;
  for (const auto& item : MenuLayout())
    if ((item.parent == 0 && !item.popupRoot) || bar.count(item.parent)) bar.insert(item.id);
  return bar;
}

TEST(MenuAccessKeysTest, OneKeyPerItemAndNoneTwiceWithinAMenu) {
  const std::set<int> bar = BarItems();
  std::map<int, std::set<char>> keysOf;  // parent -> keys taken
  int items = 0;
  for (const auto& item : MenuLayout()) {
    if (!bar.count(item.id) || item.caption.empty()) continue;
    ++items;
    const auto mark = item.caption.find('&');
    ASSERT_NE(mark, std::string::npos) << item.caption << " has no access key";
    EXPECT_EQ(item.caption.find('&', mark + 1), std::string::npos) << item.caption << " has two";
    ASSERT_LT(mark + 1, item.caption.size()) << item.caption;
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(item.caption[mark + 1])));
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key))) << item.caption;
    EXPECT_TRUE(keysOf[item.parent].insert(key).second) << "'" << key << "' twice, again in " << item.caption;
  }
  EXPECT_GE(items, 40);
}

TEST(MenuAccessKeysTest, TheBarOpensWithAltFAltOAltH) {
  std::map<int, std::string> top;
  for (const auto& item : MenuLayout())
    if (item.parent == 0 && !item.popupRoot) top[item.id] = item.caption;
  EXPECT_EQ(top[core::mnuFile], "&File");
  EXPECT_EQ(top[core::mnuOptions], "&Options");
  EXPECT_EQ(top[core::mnuHelp], "&Help");
}

TEST(MenuAccessKeysTest, TheIconsMenuKeepsItsPlainCaptions) {
  const std::set<int> bar = BarItems();
  for (const auto& item : MenuLayout()) {
    if (bar.count(item.id)) continue;
    EXPECT_EQ(item.caption.find('&'), std::string::npos) << item.caption;
  }
}

}  // namespace
}  // namespace app
