#include "app/menus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace app {
namespace {

// One access key per item and none twice within a menu, in the menu bar's menus and in the icon's pop-up
// menu; the icon's first item gets its caption as the menu opens, either of the two.
TEST(MenuAccessKeysTest, OneKeyPerItemAndNoneTwiceWithinAMenu) {
  for (const char* action : {ShowMainWindowCaption, HideMainWindowCaption}) {
    std::map<int, std::set<char>> keysOf;  // parent -> keys taken
    int items = 0, iconItems = 0;
    for (const auto& item : MenuLayout()) {
      const std::string caption = item.id == core::mnuAction ? action : item.caption;
      if (item.popupRoot || caption.empty()) continue;
      ++items;
      if (item.parent == core::mnuContext) ++iconItems;
      const auto mark = caption.find('&');
      ASSERT_NE(mark, std::string::npos) << caption << " has no access key";
      EXPECT_EQ(caption.find('&', mark + 1), std::string::npos) << caption << " has two";
      ASSERT_LT(mark + 1, caption.size()) << caption;
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[mark + 1])));
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key))) << caption;
      EXPECT_TRUE(keysOf[item.parent].insert(key).second) << "'" << key << "' twice, again in " << caption;
    }
    EXPECT_GE(items, 48);
    EXPECT_EQ(iconItems, 7);
  }
}

TEST(MenuAccessKeysTest, TheBarOpensWithAltFAltOAltH) {
  std::map<int, std::string> top;
  for (const auto& item : MenuLayout())
    if (item.parent == 0 && !item.popupRoot) top[item.id] = item.caption;
  EXPECT_EQ(top[core::mnuFile], "&File");
  EXPECT_EQ(top[core::mnuOptions], "&Options");
  EXPECT_EQ(top[core::mnuHelp], "&Help");
}

}  // namespace
}  // namespace app
