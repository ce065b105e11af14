#include "app/about_box.h"

#include "core/version.h"

namespace app {

// One tab between a credited party and its role: the box sets its tab stop beyond the widest party, so
// that the roles form one column in any face.
std::vector<std::string> AboutText() {
  return {
      std::string("Zandrovel ") + core::ProgramVersion,
      "",
      "Special thanks to",
      "",
      "http://www.clan-nordwind.de\tBeta testing clan",
      "http://www.eisfalken.org\tBeta testing clan",
      "http://www.team-brandung.net\tBeta testing clan",
      "http://www.lanfieber.de\tBeta tester",
      "",
      std::string(core::BnPage) + "\tBlacklist Network",
      "especially Tamsin Orlow",
      "",
      "http://www.netzhafen-hosting.de\tSite hosting",
      "",
      "http://www.pixelwerk-design.de\tLogo, icon and site design",
      "",
      "Kaltfront\tSpecial support",
      "Mondkalb\tSpecial support",
  };
}

}  // namespace app
