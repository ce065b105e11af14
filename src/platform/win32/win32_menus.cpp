// The menu bar and the notification icon's pop-up menu, built from the program's layout table.
#include "platform/win32/win32_host.h"

namespace platform::win32 {

// Two passes over the table. The first gives each item that is some item's parent its own popup,
// keyed by id. The second can then put every item into its parent's menu whatever the table order,
// with parent 0 standing for the bar itself.
void Win32Host::BuildMenus(const std::vector<MenuItemSpec>& items) {
  menuBar_ = CreateMenu();
  std::map<int, HMENU> menus;  // item id -> the popup it opens
  menus[0] = menuBar_;
  // Every item that has children gets its popup first.
  for (const MenuItemSpec& item : items)
    for (const MenuItemSpec& child : items)
      if (child.parent == item.id) {
        menus[item.id] = CreatePopupMenu();
        submenuIds_[menus[item.id]] = item.id;
        break;
      }
  for (const MenuItemSpec& item : items) {
    // The popup-root item is never inserted: its popup becomes the notification icon's menu, and
    // the items naming it as parent fill that menu.
    if (item.popupRoot) {
      trayMenu_ = menus[item.id];
      continue;
    }
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    info.wID = static_cast<UINT>(item.id);
    // An empty caption makes a separator, which still carries the item's id.
    if (item.caption.empty()) {
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask |= MIIM_STRING;
      info.fType = item.radio ? MFT_RADIOCHECK : MFT_STRING;
      info.dwTypeData = const_cast<char*>(item.caption.c_str());
    }
    info.fState = item.isDefault ? MFS_DEFAULT : 0;
    if (menus.count(item.id)) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = menus[item.id];
    }
    HMENU parent = menus[item.parent];
    // A position equal to the current count appends, so each menu keeps the table's order.
    InsertMenuItemA(parent, GetMenuItemCount(parent), TRUE, &info);
  }
  SetMenu(main_, menuBar_);
}

void Win32Host::SetMenuItemState(int id, bool enabled, bool checked) {
  // MF_BYCOMMAND also searches submenus, but the tray menu hangs from no bar item, so each change
  // goes to both roots. An id missing from one root is ignored there, and a root not built is
  // skipped.
  for (HMENU menu : {menuBar_, trayMenu_}) {
    if (menu == nullptr) continue;
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

void Win32Host::SetMenuCaption(int id, const std::string& caption) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<char*>(caption.c_str());
  for (HMENU menu : {menuBar_, trayMenu_})
    if (menu != nullptr) SetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info);
}

void Win32Host::PopupTrayMenu() {
  if (trayMenu_ == nullptr) return;
  POINT cursor;
  GetCursorPos(&cursor);
  // The menu closes properly only when its owner is the foreground window.
  SetForegroundWindow(main_);
  TrackPopupMenu(trayMenu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, main_, nullptr);
  // The posted empty message follows the end of the menu. Together with the foreground step above,
  // it lets the icon's menu open again on the next click.
  PostMessageA(main_, WM_NULL, 0, 0);
}

}  // namespace platform::win32
