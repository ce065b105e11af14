// The main window's menus in native tests: the layout the program built and each item's state and caption.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/menus.h"

namespace testing_support {

class FakeMenus : public platform::Menus {
 public:
  std::vector<platform::MenuItemSpec> items;
  struct State {
    bool enabled, checked;
  };
  std::map<int, State> states;
  std::map<int, std::string> captions;

  void BuildMenus(const std::vector<platform::MenuItemSpec>& layout) override { items = layout; }
  void SetMenuItemState(int id, bool enabled, bool checked) override { states[id] = {enabled, checked}; }
  void SetMenuCaption(int id, const std::string& caption) override { captions[id] = caption; }
};

}  // namespace testing_support
