// The layout of the main window's menu bar and of the notification icon's pop-up menu.
#pragma once

#include <vector>

#include "core/menu_ids.h"
#include "platform/host.h"

namespace app {

const std::vector<platform::MenuItemSpec>& MenuLayout();

}  // namespace app
