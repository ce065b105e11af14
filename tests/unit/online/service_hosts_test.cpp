// Where each service is asked: URL addresses, the old "host:port" form, the environment before the
// player's settings before the built-in default.
#include "online/service_hosts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/settings.h"

namespace online {
namespace {

class ServiceHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* variable : {BlacklistAddressVariable, GameTigerAddressVariable, UpdateAddressVariable})
      unsetenv(variable);
    core::S() = core::Settings{};
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ServiceHostsTest, AddressForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://updates.example.org", "https://updates.example.org"},
      {"https://updates.example.org:8443/zandrovel/", "https://updates.example.org:8443/zandrovel/"},
      {"http://127.0.0.1:8080/zv", "http://127.0.0.1:8080/zv"},
      {"HTTPS://Example.org/", "HTTPS://Example.org/"},
      {"127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"www.blacklist-network.net:1040", "http://www.blacklist-network.net:1040"},
      {"example.org", ""},
      {"example.org:0", ""},
      {"example.org:8080/path", ""},
      {"ftp://example.org/", ""},
      {"https://", ""},
      {"", ""},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(ServiceAddressOf(text), address) << text;
}

TEST_F(ServiceHostsTest, RequestPathsFollowTheAddressPath) {
  EXPECT_EQ(ServiceUrl("https://h.example/zandrovel", "/zandrovel.txt"), "https://h.example/zandrovel/zandrovel.txt");
  EXPECT_EQ(ServiceUrl("https://h.example/zandrovel/", "/zvupdate.exe"), "https://h.example/zandrovel/zvupdate.exe");
  EXPECT_EQ(ServiceUrl("http://127.0.0.1:9", "/search?game=all&player=x"),
            "http://127.0.0.1:9/search?game=all&player=x");
}

TEST_F(ServiceHostsTest, DefaultsWhenNothingIsSet) {
  EXPECT_EQ(BlacklistService(), BlacklistDefault);
  EXPECT_EQ(GameTigerService(), GameTigerDefault);
  EXPECT_EQ(UpdateService(), UpdateDefault());
  EXPECT_EQ(BannedListUrl("/black.list?modul=bl-banned"),
            std::string(BlacklistDefault) + "/black.list?modul=bl-banned");
  // The update host is named by the build, and a build only takes a URL.
  EXPECT_NE(ServiceAddressOf(UpdateDefault()), "");
}

TEST_F(ServiceHostsTest, PlayerSettingsComeBeforeTheDefaults) {
  core::S().BannedListURL = " https://example.org/bans/banned.cfg ";
  core::S().OnlineSearchURL = "https://search.example.org/bn";
  EXPECT_EQ(BannedListUrl("/black.list?modul=bl-banned"), "https://example.org/bans/banned.cfg");
  EXPECT_EQ(ServiceUrl(BlacklistService(), "/dbrequest.php?ids=1"),
            "https://search.example.org/bn/dbrequest.php?ids=1");
  // The old form in the setting still means http; a wrong one goes as typed and fails with its reason.
  core::S().OnlineSearchURL = "search.example.org:1040";
  EXPECT_EQ(BlacklistService(), "http://search.example.org:1040");
  core::S().OnlineSearchURL = "gopher://search.example.org";
  EXPECT_EQ(BlacklistService(), "gopher://search.example.org");
}

TEST_F(ServiceHostsTest, EnvironmentComesFirst) {
  core::S().BannedListURL = "https://example.org/bans/banned.cfg";
  core::S().OnlineSearchURL = "https://search.example.org";
  setenv(BlacklistAddressVariable, "https://localhost:8443/bn", 1);
  setenv(GameTigerAddressVariable, "127.0.0.1:8081", 1);
  setenv(UpdateAddressVariable, "https://localhost:8444", 1);
  EXPECT_EQ(BannedListUrl("/black.list?modul=bl-banned"), "https://localhost:8443/bn/black.list?modul=bl-banned");
  EXPECT_EQ(BlacklistService(), "https://localhost:8443/bn");
  EXPECT_EQ(GameTigerService(), "http://127.0.0.1:8081");
  EXPECT_EQ(UpdateService(), "https://localhost:8444");
  // An override that is no address is passed over, as before.
  setenv(UpdateAddressVariable, "not an address", 1);
  EXPECT_EQ(UpdateService(), UpdateDefault());
}

}  // namespace
}  // namespace online
