// Folder platform: the main window's menu bar and the notification icon's pop-up menu: built once from a
// list of items, then enabled, checked and renamed item by item.
#pragma once

#include <string>
#include <vector>

namespace platform {

// One item of the main window's menus. Items are listed parents first; parent 0 is the menu bar, and the
// pop-up menu of the notification icon is the item marked popupRoot (never shown in the bar).
struct MenuItemSpec {
  int id = 0;
  int parent = 0;
  std::string caption;  // empty for a separator
  bool isDefault = false;
  bool radio = false;
  bool popupRoot = false;
};

class Menus {
 public:
  virtual ~Menus() = default;
  virtual void BuildMenus(const std::vector<MenuItemSpec>& items) = 0;
  virtual void SetMenuItemState(int id, bool enabled, bool checked) = 0;
  virtual void SetMenuCaption(int id, const std::string& caption) = 0;
};

}  // namespace platform
