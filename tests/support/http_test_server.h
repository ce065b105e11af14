// The test HTTP server (support/http_server.py) as a child process on a free loopback port, serving the
// files of its own temporary folder, over plain HTTP or, given a certificate and its key, over https.
// Ended when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

class HttpTestServer {
 public:
  HttpTestServer();
  // https with the certificate (PEM) and key files; its addresses name the host "localhost". With
  // tls12Only no newer TLS than 1.2, whose records show their content type (alert or data) on the wire.
  HttpTestServer(const std::string& certificateFile, const std::string& keyFile, bool tls12Only = false);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:port", the form of the program's service-address overrides.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // "http://127.0.0.1:port" or "https://localhost:port", the URL form of the overrides.
  std::string base() const { return secure_ ? "https://localhost:" + std::to_string(port_) : "http://" + address(); }
  std::string url(const std::string& path) const { return base() + path; }

  // Puts a file the server serves under "/" + name.
  void Serve(const std::string& name, const std::string& content) const;
  // Stops serving the file: its path then answers 404.
  void Remove(const std::string& name) const;
  // The request lines received so far, one per line.
  std::string Requests() const;
  // The conditional headers of each request so far: "PATH If-None-Match=X If-Modified-Since=Y" lines.
  std::string Conditions() const;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::uint16_t port_ = 0;
  bool secure_ = false;
};

}  // namespace testing_support
