/*
 * Converts the BMP screenshots of a folder to JPEG one by one, each under the first free numbered
 * name. A BMP is deleted only after its JPEG has been written. Every step is logged in the log
 * pane.
 */
#include "convert/screenshot_conversion.h"

#include "convert/bmp_reader.h"
#include "convert/jpeg_encoder.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/files.h"

namespace convert {
namespace files = platform::files;

std::string TargetName(const std::string& sourceName, const std::function<bool(const std::string&)>& taken) {
  // Example: hldm0001.bmp gives the stem hldm and then hldm1.jpg, or hldm2.jpg if that is taken. A
  // name of 8 characters or fewer gives 1.jpg.
  const std::string stem = sourceName.size() > 8 ? sourceName.substr(0, sourceName.size() - 8) : std::string();
  for (unsigned long n = 1;; ++n) {
    std::string name = stem + std::to_string(n) + ".jpg";
    if (!taken(name)) return name;
  }
}

namespace {

// Loads, encodes and writes one picture; false when any of that fails (nothing is then left behind).
bool ConvertOne(const std::string& source, const std::string& target) {
  const auto bytes = files::ReadAll(source);
  if (!bytes) return false;
  const auto picture = ReadBmp(*bytes);
  if (!picture) return false;
  const auto jpeg = EncodeJpeg(*picture, ConvertQuality);
  if (!jpeg) return false;
  return files::ReplaceAll(target, std::string(jpeg->begin(), jpeg->end()));
}

}  // namespace

void ConvertScreenshots(const std::string& dir) {
  core::LogLine("");
  core::LogLine("[" + core::TheCalendar().NowText() + "] Screenshot conversion");
  for (const std::string& name : files::Find(dir + "*.bmp")) {
    // The name is compared in lower case, so LOGO.BMP is skipped too.
    if (core::LowerCase(name) == "logo.bmp") continue;
    const std::string target =
        TargetName(name, [&](const std::string& candidate) { return files::Exists(dir + candidate); });
    core::LogLine("Converting " + name + " to " + target + " ...");
    // A failed read, decode, encode or write keeps the BMP, and the loop goes on with the next
    // file.
    if (!ConvertOne(dir + name, dir + target)) {
      core::LogLine("ERROR: " + name + " is not a valid BMP file !");
      continue;
    }
    if (!files::Delete(dir + name)) core::ShowMessage("ERROR while deleting " + name + " !");
  }
  core::LogLine("Done.");
}

}  // namespace convert
