// The layout of the main window's menu bar and of the notification icon's pop-up menu.
#pragma once

#include <vector>

#include "core/menu_ids.h"
#include "platform/menus.h"

namespace app {

// The captions mark their access key with "&" before it (Alt+F opens "&File"), one per item and none twice
// within a menu, in the menu bar as in the icon's pop-up menu.
const std::vector<platform::MenuItemSpec>& MenuLayout();

// The layout as this run offers it: "Choose the game ..." only in a mod directory found through Steam.
std::vector<platform::MenuItemSpec> MenuLayoutFor(bool foundThroughSteam);

// The first item of the icon's menu, captioned as the menu opens.
inline constexpr const char* ShowMainWindowCaption = "&Show main window";
inline constexpr const char* HideMainWindowCaption = "&Hide main window";

}  // namespace app
