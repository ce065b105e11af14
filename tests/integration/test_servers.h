// Real servers for the network tests, each started on a free loopback port with its own configuration in a
// temporary folder and stopped (by its process id) when the object goes: ngIRCd, Dante and microsocks.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Runs the program and waits until its port takes connections; false when it does not within 10 s.
  bool Start(const std::vector<std::string>& command, std::uint16_t port);
  void Stop();
  std::uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

// A port that was free a moment ago.
std::uint16_t FreePort();

// A folder under /tmp that holds the servers' files; removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Write(const std::string& name, const std::string& text) const;  // returns the file's path
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// ngIRCd with the channel #Brannowick, nicks of up to 20 characters and no Ident or DNS look-ups.
class Ngircd {
 public:
  explicit Ngircd(int pingTimeoutSeconds = 120);
  bool ok() const { return ok_; }
  std::uint16_t port() const { return process_.port(); }
  void Stop() { process_.Stop(); }

 private:
  ScratchDir dir_;
  ServerProcess process_;
  bool ok_ = false;
};

// Dante without login, for SOCKS 4, 4a and 5.
class Dante {
 public:
  Dante();
  bool ok() const { return ok_; }
  std::uint16_t port() const { return process_.port(); }

 private:
  ScratchDir dir_;
  ServerProcess process_;
  bool ok_ = false;
};

// microsocks with a user name and password, for SOCKS 5 login.
class Microsocks {
 public:
  Microsocks(const std::string& user, const std::string& pass);
  bool ok() const { return ok_; }
  std::uint16_t port() const { return process_.port(); }

 private:
  ServerProcess process_;
  bool ok_ = false;
};

// A SOCKS 4a relay of the test's own, for the one version no packaged server here speaks: it checks the
// request (version 4, connect, address 0.0.0.x, a user id and a host name), connects to the named host and
// passes the bytes both ways for one client.
class Socks4aRelay {
 public:
  Socks4aRelay();
  ~Socks4aRelay();
  std::uint16_t port() const { return port_; }
  std::string requestedHost();

 private:
  struct State;
  State* state_;
  std::uint16_t port_ = 0;
};

}  // namespace testing_support
