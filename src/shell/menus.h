// The main window's menu bar and the notification icon's pop-up menu: identifiers and layout.
#pragma once

#include <vector>

#include "platform/host.h"

namespace shell {

enum MenuId : int {
  // Menu bar.
  mnuFile = 1000,
  mnuBLDownload,
  mnuEditCustom,
  WONIDlog1,
  mnuLogIDs,
  mnuViewLogID,
  BMPscreenshotsmadebyHL1,
  mnuConvert,
  mnuAutoConvert,
  ZVlogfile1,
  mnuAutoSave,
  mnuViewLog,
  mnuDeleteLog,
  mnuExit,
  mnuOptions,
  mnuZVAC,
  mnuInGame,
  mnuBrowseLive,
  mnuBrowsePB,
  mnuVote,
  mnuNoVote,
  mnuAutoVote,
  mnuAVK,
  mnuEnterIRCData,
  mnuAdvancedOptions,
  mnuFKey,
  bindF3,  // bindF3 ... bindF12 follow in order
  bindF12 = bindF3 + 9,
  Choosesaycomman1,
  Proxyoptions1,
  mnuWONID,
  mnuHelp,
  mnuForum,
  mnuZV,
  mnuBN,
  mnuRegister,
  mnuEnterReg,
  mnuAbout,
  // The icon's pop-up menu.
  mnuContext,
  mnuAction,
  mnuForum1,
  mnuZV1,
  mnuBN1,
  mnuWONID1,
  mnuConvert1,
  mnuExit1,
  // Separators need identifiers of their own.
  FirstSeparator = 1900,
};

const std::vector<platform::MenuItemSpec>& MenuLayout();

}  // namespace shell
