// Identifiers shared by the resource script and the code.
#pragma once

#define kIconMain 1
#define kControlMemLog 100
#define kControlStatusBar 101

#define kDialogAbout 200
#define kControlAboutText 201

#define kDialogSearch 300
#define kControlSearchLabel 301
#define kControlSearchEdit 302

#define kDialogReg 400
#define kControlRegText 401
#define kControlRegName 402
#define kControlRegPass 403
