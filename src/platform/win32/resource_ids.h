// Identifiers shared by the resource script and the code.
#pragma once

#define kIconMain 1
#define kControlMemLog 100
