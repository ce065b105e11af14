#include "core/version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace core {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "1.3.040" as the four numbers of a Windows version: leading zeros dropped, a fourth 0 added.
std::string FourNumbers(const std::string& version, char separator) {
  std::string numbers, part;
  std::istringstream parts(version);
  while (std::getline(parts, part, '.')) numbers += std::to_string(std::stoi(part)) + separator;
  return numbers + "0";
}

// The version is written once, in project(); the text, the resource and the manifest all come from it.
TEST(VersionTest, ResourceAndManifestCarryTheProgramsVersion) {
  ASSERT_NE(std::string(ProgramVersion).find('.'), std::string::npos);
  const std::string resource = ReadFile(ZV_GENERATED_DIR "/version_resource.h");
  EXPECT_NE(resource.find("#define ZV_VERSION_NUMBERS " + FourNumbers(ProgramVersion, ',')), std::string::npos)
      << resource;
  EXPECT_NE(resource.find("#define ZV_VERSION_TEXT \"" + std::string(ProgramVersion) + "\""), std::string::npos)
      << resource;
  const std::string manifest = ReadFile(ZV_GENERATED_DIR "/zandrovel.manifest");
  EXPECT_NE(manifest.find("name=\"Zandrovel\" version=\"" + FourNumbers(ProgramVersion, '.') + "\""), std::string::npos)
      << manifest;
}

TEST(VersionTest, FourNumbersDropLeadingZeros) {
  EXPECT_EQ(FourNumbers("1.3.040", '.'), "1.3.40.0");
  EXPECT_EQ(FourNumbers("2.0.007", ','), "2,0,7,0");
}

}  // namespace
}  // namespace core
