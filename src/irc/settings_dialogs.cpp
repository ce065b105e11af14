/*
 * Moves values between the settings and the IRC, proxy and say-command dialogs, and parses their
 * number fields. Each ValuesOf function fills a dialog from the settings, and each Ok function
 * writes the edited values back and shows the restart message; each menu handler runs one dialog
 * in that order.
 */
#include "irc/settings_dialogs.h"

#include <cctype>
#include <cstdint>

#include "core/runtime.h"
#include "irc/irc_relay.h"

namespace irc {

int WholeNumberOr(const std::string& text, int fallback) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return fallback;
  bool negative = false;
  // One sign is read; negative remembers a minus, and at moves past the sign either way.
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  if (at == text.size()) return fallback;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return fallback;
    value = value * 10 + (text[at] - '0');
    // Stopping above 2147483648 keeps the int64 from overflowing and still lets "-2147483648"
    // through, which is negated to the int minimum, while "2147483648" fails the check below and
    // gives the fallback.
    if (value > 2147483648LL) return fallback;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return fallback;
  return static_cast<int>(value);
}

platform::IrcDialogValues IrcDialogValuesOf(const core::Settings& s) {
  platform::IrcDialogValues v;
  v.host = s.IRCHost;
  v.port = std::to_string(s.IRCPort);
  v.channel = s.IRCChannel;
  v.nick = s.IRCNick;
  v.altNick = s.IRCAltNick;
  v.realName = s.IRCRealName;
  v.userName = s.IRCUserName;
  v.ident = s.IRCIdent;
  v.ircEnabled = s.IRCenable;
  return v;
}

bool IrcDialogOk(platform::IrcDialogValues& v, core::Settings& s) {
  s.IRCHost = v.host;
  // A port that is not a whole number becomes 6667, e.g. "abc" or an all-blank field.
  s.IRCPort = WholeNumberOr(v.port, 6667);
  s.IRCChannel = v.channel;
  s.IRCNick = v.nick;
  s.IRCAltNick = v.altNick;
  s.IRCUserName = v.userName;
  s.IRCRealName = v.realName;
  s.IRCIdent = v.ident;
  s.IRCenable = v.ircEnabled;
  // A disabled relay needs no complete fields; the values are stored either way, the error path
  // included.
  if (!s.IRCenable || RelayComplete(s)) {
    core::ShowMessage(RestartMessage);
    return true;
  }
  v.ircEnabled = false;
  s.IRCenable = false;
  core::ShowMessage(IncompleteIrcMessage);
  return false;
}

platform::ProxyDialogValues ProxyDialogValuesOf(core::Settings& s) {
  if (s.SocksType < 0 || s.SocksType > 3) s.SocksType = 0;
  platform::ProxyDialogValues v;
  v.type = s.SocksType;
  v.host = s.SocksHost;
  v.port = std::to_string(s.SocksPort);
  v.auth = s.SocksAuth;
  v.user = s.SocksUser;
  v.pass = s.SocksPass;
  return v;
}

void ProxyDialogOk(const platform::ProxyDialogValues& v, core::Settings& s) {
  // The list offers only the four types; anything else never replaces the stored choice with "No socks".
  if (v.type >= 0 && v.type <= 3) s.SocksType = v.type;
  s.SocksHost = v.host;
  s.SocksPort = WholeNumberOr(v.port, 1080);
  s.SocksAuth = v.auth;
  s.SocksUser = v.user;
  s.SocksPass = v.pass;
  core::ShowMessage(RestartMessage);
}

bool SayCmdOkEnabled(const std::string& text) { return !text.empty(); }

void mnuEnterIRCDataClick() {
  core::Settings& s = core::S();
  platform::IrcDialogValues values = IrcDialogValuesOf(s);
  // The lambda runs on each OK press and its result decides whether the dialog may close, so an
  // incomplete relay keeps it open with IRC unticked.
  core::TheDialogs().ShowIrcDialog(values, [&](platform::IrcDialogValues& v) { return IrcDialogOk(v, s); });
}

void mnuProxyOptionsClick() {
  core::Settings& s = core::S();
  platform::ProxyDialogValues values = ProxyDialogValuesOf(s);
  // Cancel leaves the settings unchanged apart from the SocksType repair already made by
  // ProxyDialogValuesOf.
  if (core::TheDialogs().ShowProxyDialog(values)) ProxyDialogOk(values, s);
}

void mnuSayCommandClick() {
  const auto command = core::TheDialogs().ShowSayCmdDialog(core::S().SayCmd);
  // The dialog's OK is disabled for an empty text; an empty answer changes nothing either.
  if (command && SayCmdOkEnabled(*command)) core::S().SayCmd = *command;
}

}  // namespace irc
