"""The IRC relay end to end: Zandrovel.exe under Wine joins a channel of a real ngIRCd on loopback, what a
user of the test says there appears in the simulated game console, zvirc typed in the game reaches the
channel, and the IRC settings dialog is filled and confirmed through winctl."""
import os
import shutil
import socket
import subprocess
import tempfile
import time

import harness
from hlsim import GameTestCase

GREETING = "PRIVMSG #Brannowick :\x01ACTION is a ZV %s IRC client. http://www.zandrovel.net\x01" % harness.VERSION


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Ngircd:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="zv-ngircd.")
        os.chmod(self.dir, 0o755)
        self.port = free_port()
        config = os.path.join(self.dir, "ngircd.conf")
        with open(config, "w") as out:
            out.write("[Global]\nName = irc.test.local\nInfo = Zandrovel test server\nListen = 127.0.0.1\n"
                      "Ports = %d\nMotdPhrase = test\nPidFile = %s/ngircd.pid\n"
                      "[Limits]\nMaxConnectionsIP = 0\nMaxNickLength = 20\n"
                      "[Options]\nDNS = no\nIdent = no\nPAM = no\n"
                      "[Channel]\nName = #Brannowick\nModes = +n\n" % (self.port, self.dir))
        os.chmod(config, 0o644)
        self.process = subprocess.Popen(["/usr/sbin/ngircd", "--nodaemon", "--config", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not harness.wait_until(self.accepts, 10):
            raise RuntimeError("ngircd did not start")

    def accepts(self):
        """True when the server takes a connection on its port."""
        try:
            socket.create_connection(("127.0.0.1", self.port), 1).close()
            return True
        except OSError:
            return False

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.dir, ignore_errors=True)


class Peer:
    """The test's own user in the channel."""

    def __init__(self, port, nick):
        self.sock = socket.create_connection(("127.0.0.1", port), 5)
        self.buffer = b""
        self.send("NICK " + nick)
        self.send("USER %s 0 * :Test peer" % nick)
        if not self.wait(" 001 "):
            raise RuntimeError("peer not registered")

    def send(self, line):
        self.sock.sendall(line.encode("latin-1") + b"\r\n")

    def wait(self, text, timeout=10):
        """The first line from now on that holds the text; None after the time-out."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\r\n" in self.buffer:
                raw, self.buffer = self.buffer.split(b"\r\n", 1)
                line = raw.decode("latin-1")
                if line.startswith("PING "):
                    self.send("PONG " + line[5:])
                if text in line:
                    return line
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                return None
            if not chunk:
                return None
            self.buffer += chunk

    def close(self):
        self.sock.close()


def use_test_relay(wine, port):
    """IRC settings for the test server on this port: the relay joins #Brannowick as ZvPlayer."""
    for name, value in (("IRCHost", "127.0.0.1"), ("IRCNick", "ZvPlayer"), ("IRCAltNick", "ZvOther"),
                        ("IRCUserName", "zvuser"), ("IRCRealName", "Player")):
        wine.reg_add(name, "REG_SZ", value)
    for name, value in (("IRCPort", str(port)), ("IRCenable", "1"), ("IRCIdent", "0")):
        wine.reg_add(name, "REG_DWORD", value)


class NgircdTestCase(GameTestCase):
    """A test with its own ngIRCd on loopback, self.server."""

    def setUp(self):
        super().setUp()
        self.server = Ngircd()

    def tearDown(self):
        super().tearDown()
        self.server.stop()

    def peer_in_channel(self, nick="Bob"):
        """The test's own user, in #Brannowick before the relay comes."""
        peer = Peer(self.server.port, nick)
        self.addCleanup(peer.close)
        peer.send("JOIN #Brannowick")
        self.assertIsNotNone(peer.wait(" 366 "))
        return peer

    def start_relay(self, ident=False):
        """Zandrovel in a new mod directory with the relay set to this server."""
        self.mod = self.mod_dir()
        use_test_relay(self.wine, self.server.port)
        if ident:
            self.wine.reg_add("IRCIdent", "REG_DWORD", "1")
        self.start_zandrovel()


class IrcTest(NgircdTestCase):
    def start_both(self):
        self.start_relay()
        self.start_game()

    def test_channel_and_game_talk_both_ways_and_the_dialog_takes_new_settings(self):
        bob = self.peer_in_channel()
        self.start_both()
        # Connected at the first tick (10 s), joined and greeted at the next one.
        self.assertIsNotNone(bob.wait(":ZvPlayer!", 60), "the relay did not join")
        self.assertIsNotNone(bob.wait(GREETING, 20))
        self.assertIn("Joining IRC channel #Brannowick ...", self.log_pane())

        # The player speaks first: like every command of the program, zvirc binds the trigger key that
        # later brings the channel's lines into the console.
        self.game.type("zvirc hello")
        self.assertIsNotNone(bob.wait("PRIVMSG #Brannowick :hello", 20))

        bob.send("PRIVMSG #Brannowick :Hallo J\xfcrgen, \"hello\" from IRC")
        self.assertTrue(self.game.wait_line("[ZV] [IRC] Bob: Hallo Juergen, hello from IRC", 20),
                        self.game.transcript()[-10:])
        self.assertIn("[IRC] Bob: Hallo Juergen, hello from IRC", self.log_pane())

        # The IRC dialog: a changed host and OK give the restart message; the relay is complete.
        self.menu_command("mnuEnterIRCData")
        dialog = ("--class", "#32770", "--title", "IRC settings")
        self.assertEqual(self.wine.winctl("find", *dialog, "--timeout", "10000")[0], 0)
        self.assertEqual(self.wine.winctl("settext", *dialog, "--child", "Edit", "--index", "0",
                                          "--text", "localhost")[0], 0)
        self.assertEqual(self.wine.winctl("click", *dialog, "--button", "OK")[0], 0)
        self.assertEqual(self.message_box(), "Now restart ZV for the changes to take effect.")
        self.answer("OK")
        self.assertEqual(self.wine.winctl("gone", *dialog, "--timeout", "5000")[0], 0)

        self.stop_both()
        self.assertIsNotNone(bob.wait("QUIT", 20), "the exit sequence quits the channel")
        self.assertEqual(self.wine.reg_query()["IRCHost"], ("REG_SZ", "localhost"))

    def ident_query(self, query):
        """What the Ident port answers to the query line; None when nothing listens."""
        try:
            with socket.create_connection(("127.0.0.1", 113), 5) as ident:
                ident.sendall(query)
                answer = b""
                while chunk := ident.recv(256):
                    answer += chunk
                return answer
        except OSError:
            return None

    def test_ident_server_answers_while_the_relay_runs(self):
        bob = self.peer_in_channel()
        self.start_relay(ident=True)
        self.assertIsNotNone(bob.wait(":ZvPlayer!", 60), "the relay did not join")
        self.assertIn("IRC Ident server activated.", self.log_pane())
        self.assertEqual(self.ident_query(b"6667 , 1234\r\n"), b"6667, 1234 : USERID : UNIX : ZV\r\n")
        self.assertEqual(self.ident_query(b"6667 , x\r\n"), b"6667 , x : ERROR : INVALID-PORT\r\n")
        # The exit stops the Ident server: the port is free again.
        self.stop_both()
        self.assertIsNone(self.ident_query(b"6667 , 1234\r\n"))

    def test_a_taken_ident_port_is_reported_and_the_relay_still_joins(self):
        holder = socket.socket()
        self.addCleanup(holder.close)
        # Another program listens on the Ident port (allowed to bind past an earlier test's closed connections).
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("0.0.0.0", 113))
        holder.listen(1)
        bob = self.peer_in_channel()
        self.start_relay(ident=True)
        self.assertIsNotNone(bob.wait(":ZvPlayer!", 60), "the relay did not join")
        self.assertIn('ERROR while activating Ident server ! ("Address already in use.")', self.log_pane())
        self.assertNotIn("IRC Ident server activated.", self.log_pane())
        self.stop_both()

    def test_incomplete_settings_are_refused_by_the_dialog(self):
        self.start_both()
        self.menu_command("mnuEnterIRCData")
        dialog = ("--class", "#32770", "--title", "IRC settings")
        self.assertEqual(self.wine.winctl("find", *dialog, "--timeout", "10000")[0], 0)
        # The fifth edit is the alternative nick.
        self.assertEqual(self.wine.winctl("settext", *dialog, "--child", "Edit", "--index", "4", "--text", "")[0], 0)
        self.assertEqual(self.wine.winctl("click", *dialog, "--button", "OK")[0], 0)
        self.assertEqual(self.message_box(), "ERROR: Please fill out all fields or disable IRC support !")
        self.answer("OK")
        # The dialog stays open; Cancel leaves the relay switched off in the settings.
        self.assertEqual(self.wine.winctl("find", *dialog)[0], 0)
        self.assertEqual(self.wine.winctl("click", *dialog, "--button", "Cancel")[0], 0)
        self.assertEqual(self.wine.winctl("gone", *dialog, "--timeout", "5000")[0], 0)

        # The say command and the proxy settings take their new values.
        self.menu_command("mnuSayCommand")
        say = ("--class", "#32770", "--title", "Choose say command")
        self.assertEqual(self.wine.winctl("find", *say, "--timeout", "10000")[0], 0)
        self.assertEqual(self.wine.winctl("settext", *say, "--child", "Edit", "--text", "admin_say")[0], 0)
        self.assertEqual(self.wine.winctl("click", *say, "--button", "OK")[0], 0)
        self.assertEqual(self.wine.winctl("gone", *say, "--timeout", "5000")[0], 0)
        self.menu_command("mnuProxyOptions")
        proxy = ("--class", "#32770", "--title", "Proxy settings")
        self.assertEqual(self.wine.winctl("find", *proxy, "--timeout", "10000")[0], 0)
        # The proxy type is a list without an edit of its own: the edits are host, port, user name and password.
        self.assertEqual(self.wine.winctl("settext", *proxy, "--child", "Edit", "--index", "1", "--text", "x1")[0], 0)
        self.assertEqual(self.wine.winctl("click", *proxy, "--button", "OK")[0], 0)
        self.assertEqual(self.message_box(), "Now restart ZV for the changes to take effect.")
        self.answer("OK")
        self.assertEqual(self.wine.winctl("gone", *proxy, "--timeout", "5000")[0], 0)

        self.stop_both()
        values = self.wine.reg_query()
        self.assertEqual(values["IRCenable"], ("REG_DWORD", "0x0"))
        self.assertEqual(values["SayCmd"], ("REG_SZ", "admin_say"))
        self.assertEqual(values["SocksPort"], ("REG_DWORD", "0x438"))  # not a whole number: 1080
        self.assertEqual(values["SocksType"], ("REG_DWORD", "0x0"))


if __name__ == "__main__":
    harness.main()
