#include "app/about_box.h"

#include "core/version.h"

namespace app {

std::vector<std::string> AboutText() {
  return {
      std::string("Zandrovel ") + core::ProgramVersion,
      "",
      "Special thanks to",
      "",
      "http://www.clan-nordwind.de\t\tBeta testing clan",
      "http://www.eisfalken.org\t\tBeta testing clan",
      "http://www.team-brandung.net\t\tBeta testing clan",
      "http://www.lanfieber.de\t\tBeta tester",
      "",
      std::string(core::BnPage) + "\t\tBlacklist Network",
      "especially Tamsin Orlow",
      "",
      "http://www.netzhafen-hosting.de\t\tSite hosting",
      "",
      "http://www.pixelwerk-design.de\t\tLogo, icon and site design",
      "",
      "Kaltfront\t\t\t\tSpecial support",
      "Mondkalb\t\t\t\tSpecial support",
  };
}

}  // namespace app
