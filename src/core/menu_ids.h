// Command identifiers of the main window's menu bar and of the notification icon's pop-up menu, so that a
// part of the program can enable or check its own menu item through the menus.
#pragma once

namespace core {

enum MenuId : int {
  // Menu bar.
  mnuFile = 1000,
  mnuChooseGame,
  mnuBLDownload,
  mnuEditCustom,
  mnuUpdateBanLists,
  mnuExportMarks,
  mnuWonidLog,
  mnuLogIDs,
  mnuViewLogID,
  mnuScreenshots,
  mnuConvert,
  mnuAutoConvert,
  mnuCheckLog,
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
  mnuOnlineServices,
  mnuSteamApiKey,
  mnuBanLists,
  mnuMyMarks,
  mnuAutoCheck,
  mnuAdvancedOptions,
  mnuFKey,
  bindF3,  // bindF3 ... bindF12 follow in order
  bindF12 = bindF3 + 9,
  mnuSayCommand,
  mnuProxyOptions,
  mnuWONID,
  mnuHelp,
  mnuPlayersGuide,
  mnuForum,
  mnuZV,
  mnuBN,
  mnuRegister,
  mnuEnterReg,
  mnuAbout,
  // The icon's pop-up menu.
  mnuContext,
  mnuAction,
  mnuTrayForum,
  mnuTrayZV,
  mnuTrayBN,
  mnuTrayWONID,
  mnuTrayConvert,
  mnuTrayExit,
  // Separators need identifiers of their own.
  FirstSeparator = 1900,
};

}  // namespace core
