// Folder convert: the game's BMP screenshots to JPEG.
//
// The game's BMP screenshots become JPEG files: on request from the menus and, with AutoConvert, at exit.
#pragma once

#include <functional>
#include <string>

namespace convert {

inline constexpr int ConvertQuality = 90;
// The screenshots live in the parent directory of the mod directory.
inline constexpr const char* ScreenshotDir = "..\\";

// The source name without its last 8 characters, then the smallest positive number for which that name
// plus ".jpg" is not taken yet, then ".jpg".
std::string TargetName(const std::string& sourceName, const std::function<bool(const std::string&)>& taken);

// Converts every "*.bmp" of dir (a path ending in a backslash) except "logo.bmp", deleting each BMP file
// once its JPEG file is written.
void ConvertScreenshots(const std::string& dir);

}  // namespace convert
