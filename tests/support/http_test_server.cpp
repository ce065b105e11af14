#include "support/http_test_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

extern char** environ;

namespace testing_support {

HttpTestServer::HttpTestServer() : HttpTestServer("", "") {}

HttpTestServer::HttpTestServer(const std::string& certificateFile, const std::string& keyFile, bool tls12Only)
    : secure_(!certificateFile.empty()) {
  folder_ = std::filesystem::temp_directory_path() /
            ("zv-http-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder_);
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  const std::string script = ZV_HTTP_SERVER_SCRIPT;
  const std::string folder = folder_.string();
  char* argv[] = {const_cast<char*>("python3"),
                  const_cast<char*>(script.c_str()),
                  const_cast<char*>(folder.c_str()),
                  const_cast<char*>("0"),
                  secure_ ? const_cast<char*>(certificateFile.c_str()) : nullptr,
                  const_cast<char*>(keyFile.c_str()),
                  tls12Only ? const_cast<char*>("tls1.2") : nullptr,
                  nullptr};
  const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  input_ = toChild[1];
  if (spawned != 0) throw std::runtime_error("cannot start the test HTTP server");
  std::string line;
  char c;
  while (read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
  close(fromChild[0]);
  port_ = static_cast<std::uint16_t>(std::atoi(line.c_str()));
  if (port_ == 0) throw std::runtime_error("the test HTTP server did not start");
}

HttpTestServer::~HttpTestServer() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void HttpTestServer::Serve(const std::string& name, const std::string& content) const {
  std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << content;
}

void HttpTestServer::Remove(const std::string& name) const {
  std::error_code ignored;
  std::filesystem::remove(folder_ / name, ignored);
}

std::string HttpTestServer::Requests() const {
  std::ifstream in(folder_ / "requests.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HttpTestServer::Conditions() const {
  std::ifstream in(folder_ / "conditions.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
