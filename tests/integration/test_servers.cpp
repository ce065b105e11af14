/*
 * Starts real server programs as child processes for the network tests, plus a small SOCKS 4a
 * relay on its own thread. ServerProcess forks and execs a command, then polls the loopback port
 * until it accepts a connection. Later it ends the child with SIGTERM, falling back to SIGKILL.
 * Each server wrapper takes a port from FreePort, writes any configuration into a ScratchDir and
 * keeps whether Start succeeded. The relay's thread shares a heap State with the object, and the
 * destructor joins that thread before freeing it.
 */
#include "test_servers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sockets.h"

namespace testing_support {

bool ServerProcess::Start(const std::vector<std::string>& command, std::uint16_t port) {
  port_ = port;
  // In the child pid_ is 0 and the branch below replaces the process image; the parent keeps the
  // child's id for polling and Stop.
  pid_ = fork();
  if (pid_ == 0) {
    std::vector<char*> argv;
    // execv needs a null-terminated array of mutable char pointers and does no PATH search, so
    // command[0] must be a full path.
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    // The servers' chatter stays out of the test output.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the atexit handlers and stream flushes inherited
    // from the test process.
    _exit(127);
  }
  // A refused connect returns at once, so each failed try costs about the 50 ms sleep and 200
  // tries span about 10 s.
  for (int i = 0; i < 200; ++i) {
    std::string error;
    if (platform::net::TcpConnection::Connect("127.0.0.1", port, 1000, error)) return true;
    int status = 0;
    // WNOHANG keeps this check non-blocking; a child that has already exited is reaped here and
    // pid_ cleared, so Stop does nothing.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // On timeout the child keeps running with pid_ set, so the destructor's Stop still ends it.
  return false;
}

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Up to 100 checks 50 ms apart give the server about 5 s to exit on SIGTERM.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  // The blocking wait after SIGKILL reaps the child so no zombie remains.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::uint16_t FreePort() {
  std::string error;
  // Port 0 lets the system choose; the listener closes on return, releasing the port for the
  // server, and 0 comes back when listening fails.
  auto listener = platform::net::TcpListener::Listen(0, true, error);
  return listener ? listener->Port() : 0;
}

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/zv-servers.XXXXXX";
  // mkdtemp fills in the XXXXXX of pattern in place and creates the folder; path_ copies the
  // result before pattern goes out of scope.
  path_ = mkdtemp(pattern);
  // The servers drop their rights to another user and must still read their files.
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& text) const {
  const std::string file = path_ + "/" + name;
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before its mode becomes 0744.
  std::ofstream(file) << text;
  std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                         std::filesystem::perms::group_read);
  return file;
}

// dir_ is declared before process_, so on destruction the server is stopped before its
// configuration folder is removed.
Ngircd::Ngircd(int pingTimeoutSeconds) {
  const std::uint16_t port = FreePort();
  const std::string config = dir_.Write(
      "ngircd.conf", "[Global]\nName = irc.test.local\nInfo = Zandrovel test server\nListen = 127.0.0.1\nPorts = " +
                         std::to_string(port) + "\nMotdPhrase = test\nPidFile = " + dir_.path() +
                         "/ngircd.pid\n"
                         "[Limits]\nMaxConnectionsIP = 0\nMaxNickLength = 20\nPingTimeout = " +
                         std::to_string(pingTimeoutSeconds) +
                         "\nPongTimeout = 20\n"
                         "[Options]\nDNS = no\nIdent = no\nPAM = no\n"
                         "[Channel]\nName = #Brannowick\nModes = +n\n");
  ok_ = process_.Start({"/usr/sbin/ngircd", "--nodaemon", "--config", config}, port);
}

Dante::Dante() {
  const std::uint16_t port = FreePort();
  const std::string config =
      dir_.Write("danted.conf", "logoutput: " + dir_.path() +
                                    "/danted.log\n"
                                    "internal: 127.0.0.1 port = " +
                                    std::to_string(port) +
                                    "\nexternal: 127.0.0.1\n"
                                    "clientmethod: none\nsocksmethod: none\n"
                                    "user.privileged: root\nuser.unprivileged: nobody\n"
                                    "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                                    "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 command: connect }\n");
  ok_ = process_.Start({"/usr/sbin/danted", "-f", config, "-p", dir_.path() + "/danted.pid"}, port);
}

// The thread captures the raw pointer and the destructor deletes it only after join; mutex guards
// host, which the thread writes and requestedHost reads.
struct Socks4aRelay::State {
  std::unique_ptr<platform::net::TcpListener> listener;
  std::unique_ptr<platform::net::TcpConnection> client, target;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::string host;
};

namespace {

// Reads up to and including the next NUL; false when the client goes first.
bool ReadUntilNul(platform::net::TcpConnection& connection, std::string& text) {
  // One byte per call takes nothing past the NUL, leaving the host name for the next call; a
  // close, error or 5 s of silence returns false.
  char c;
  std::string error;
  while (connection.Receive(&c, 1, 5000, error) == 1) {
    if (c == '\0') return true;
    text += c;
  }
  return false;
}

void Pump(platform::net::TcpConnection& from, platform::net::TcpConnection& to, std::atomic<bool>& stop) {
  char buffer[4096];
  std::string error;
  // The 100 ms timeout lets the loop see stop at least every tenth of a second; a timeout just
  // loops, while a close (0) or other error ends the pump.
  while (!stop) {
    const long got = from.Receive(buffer, sizeof buffer, 100, error);
    if (got == 0 || (got < 0 && error != platform::net::ReadTimedOut)) break;
    if (got > 0 && !to.SendAll(buffer, static_cast<std::size_t>(got), error)) break;
  }
  to.Shutdown();
}

}  // namespace

Socks4aRelay::Socks4aRelay() : state_(new State) {
  std::string error;
  state_->listener = platform::net::TcpListener::Listen(0, true, error);
  port_ = state_->listener->Port();
  state_->thread = std::thread([s = state_] {
    std::string error;
    while (!s->client && !s->stop) s->client = s->listener->Accept(100, error);
    if (!s->client) return;
    std::uint8_t head[8];
    std::size_t have = 0;
    // Receive may return fewer bytes than asked, so the 8-byte head is gathered in a loop.
    while (have < sizeof head) {
      const long got = s->client->Receive(head + have, sizeof head - have, 5000, error);
      if (got <= 0) return;
      have += static_cast<std::size_t>(got);
    }
    std::string user, host;
    // SOCKS 4a: version 4, command 1 (connect), and address 0.0.0.x with x nonzero, which marks
    // that a host name follows the user id.
    const bool valid = head[0] == 4 && head[1] == 1 && head[4] == 0 && head[5] == 0 && head[6] == 0 && head[7] != 0 &&
                       ReadUntilNul(*s->client, user) && ReadUntilNul(*s->client, host);
    {
      // The host is recorded even for a rejected request, so a test can see what was asked.
      std::lock_guard<std::mutex> lock(s->mutex);
      s->host = host;
    }
    // The port is big-endian: bytes 0x1A, 0x0B give 26 * 256 + 11 = 6667.
    const std::uint16_t port = static_cast<std::uint16_t>(head[2] << 8 | head[3]);
    if (valid) s->target = platform::net::TcpConnection::Connect(host, port, 5000, error);
    // Per SOCKS 4, code 90 grants and 91 rejects; the port and address fields stay zero.
    const std::uint8_t reply[8] = {0, static_cast<std::uint8_t>(s->target ? 90 : 91), 0, 0, 0, 0, 0, 0};
    s->client->SendAll(reply, sizeof reply, error);
    if (!s->target) return;
    // A second thread pumps target to client while this one pumps client to target; both watch the
    // same stop flag.
    std::thread back([s] { Pump(*s->target, *s->client, s->stop); });
    Pump(*s->client, *s->target, s->stop);
    back.join();
  });
}

Socks4aRelay::~Socks4aRelay() {
  // Stop ends the accept loop and pumps within about 100 ms, though a read of the request can
  // still take up to its 5 s timeout.
  state_->stop = true;
  state_->thread.join();
  delete state_;
}

std::string Socks4aRelay::requestedHost() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->host;
}

Microsocks::Microsocks(const std::string& user, const std::string& pass) {
  const std::uint16_t port = FreePort();
  ok_ = process_.Start({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", user, "-P", pass},
                       port);
}

}  // namespace testing_support
