// The test HTTP server (support/http_server.py) as a child process on a free loopback port, serving the
// files of its own temporary folder. Ended when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:port", the form of the program's service-address overrides.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return "http://" + address() + path; }

  // Puts a file the server serves under "/" + name.
  void Serve(const std::string& name, const std::string& content) const;
  // Stops serving the file: its path then answers 404.
  void Remove(const std::string& name) const;
  // The request lines received so far, one per line.
  std::string Requests() const;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace testing_support
