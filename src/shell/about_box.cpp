#include "shell/about_box.h"

#include "shell/version.h"

namespace shell {

std::vector<std::string> AboutText() {
  return {
      std::string("Zandrovel ") + ProgramVersion,
      "",
      "Special thanks to",
      "",
      "http://www.clan-nordwind.de\t\tBeta testing clan",
      "http://www.eisfalken.org\t\tBeta testing clan",
      "http://www.team-brandung.net\t\tBeta testing clan",
      "http://www.lanfieber.de\t\tBeta tester",
      "",
      std::string(BnPage) + "\t\tBlacklist Network",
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

}  // namespace shell
