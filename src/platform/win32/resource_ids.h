// Identifiers shared by the resource script and the code.
#pragma once

// Plain #define values, which the resource compiler reads as well as C++; each dialog takes a
// block of numbers and its controls the numbers just above it, as kDialogSearch 300 with its
// controls 301 and 302.
#define kIconMain 1
#define kControlMemLog 100
#define kControlStatusBar 101

#define kDialogAbout 200
#define kControlAboutText 201

#define kDialogSearch 300
#define kControlSearchLabel 301
#define kControlSearchEdit 302

// The IRC labels sit eight above the fields they name: kControlIrcHost 403 has its label at 411,
// kControlIrcRealName 409 at 417.
#define kDialogIrc 400
#define kControlIrcEnable 401
#define kControlIrcIdent 402
#define kControlIrcHost 403
#define kControlIrcPort 404
#define kControlIrcChannel 405
#define kControlIrcNick 406
#define kControlIrcAltNick 407
#define kControlIrcUserName 408
#define kControlIrcRealName 409
#define kControlIrcHostLabel 411
#define kControlIrcPortLabel 412
#define kControlIrcChannelLabel 413
#define kControlIrcNickLabel 414
#define kControlIrcAltNickLabel 415
#define kControlIrcUserNameLabel 416
#define kControlIrcRealNameLabel 417

// Here the labels sit ten above their fields: kControlSocksHost 502 has kControlSocksHostLabel
// 512.
#define kDialogProxy 500
#define kControlSocksType 501
#define kControlSocksHost 502
#define kControlSocksPort 503
#define kControlSocksAuth 504
#define kControlSocksUser 505
#define kControlSocksPass 506
#define kControlSocksHostLabel 512
#define kControlSocksPortLabel 513
#define kControlSocksUserLabel 515
#define kControlSocksPassLabel 516

#define kDialogSayCmd 600
#define kControlSayCmdLabel 601
#define kControlSayCmd 602
// Blocks need not be a hundred apart: kDialogOnline 650 sits between 600 and 700, as
// kDialogBanListEdit 950 follows 900.
#define kDialogOnline 650
#define kControlOnlineBannedList 651
#define kControlOnlineSearch 652
#define kControlOnlineSteamKey 653
#define kControlOnlineSteamInChecks 654
#define kControlOnlineKeyLink 655
#define kDialogReg 700
#define kControlRegText 701
#define kControlRegName 702
#define kControlRegPass 703
#define kDialogChooseGame 800
#define kControlChooseGameList 801
#define kControlChooseGameRemember 802
#define kDialogBanLists 900
#define kControlBanListsView 901
#define kControlBanListsAdd 902
#define kControlBanListsEdit 903
#define kControlBanListsRemove 904
#define kControlBanListsUpdate 905
#define kDialogBanListEdit 950
#define kControlBanListTitleLabel 951
#define kControlBanListTitle 952
#define kControlBanListAddressLabel 953
#define kControlBanListAddress 954
#define kControlBanListUsed 955
// kDialogMarks opens the four-digit block, with its controls at 1001 and 1002.
#define kDialogMarks 1000
#define kControlMarksView 1001
#define kControlMarksRemove 1002
