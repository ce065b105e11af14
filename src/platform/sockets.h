// TCP as the program uses it: blocking connections with time-outs, and a listening server socket. The same
// code runs on Winsock and on BSD sockets, so the network parts are tested natively on loopback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::net {

// Prepares the socket library once per process; safe to call again.
bool Startup();

// The error text of a Receive whose time-out passed without data.
inline constexpr const char* ReadTimedOut = "Read timed out.";

class TcpConnection {
 public:
  // Connects to host:port (a name or a dotted address). On failure returns nullptr and sets error to a
  // short text such as "Connection refused." or "Host not found.".
  static std::unique_ptr<TcpConnection> Connect(const std::string& host, std::uint16_t port, std::uint32_t timeoutMs,
                                                std::string& error);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Sends every byte; false with error set when the connection fails.
  bool SendAll(const void* data, std::size_t size, std::string& error);
  bool SendAll(const std::string& text, std::string& error) { return SendAll(text.data(), text.size(), error); }

  // Waits at most timeoutMs for data and reads what is there, up to size bytes. Returns the number of bytes
  // read, 0 when the peer closed the connection ("Connection closed gracefully."), or -1 on a failure or a
  // time-out ("Read timed out."), with error set.
  long Receive(void* buffer, std::size_t size, std::uint32_t timeoutMs, std::string& error);

  // Ends the connection in both directions; a thread blocked in Receive returns. Safe from another thread.
  void Shutdown();

  std::uint16_t LocalPort() const;
  std::uint16_t RemotePort() const;

 private:
  friend class TcpListener;
  explicit TcpConnection(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

class TcpListener {
 public:
  // Listens on the port (0 picks a free one) of every interface, or of loopback only.
  static std::unique_ptr<TcpListener> Listen(std::uint16_t port, bool loopbackOnly, std::string& error);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Waits at most timeoutMs for a client; nullptr on a time-out (error "Accept timed out.") or failure.
  std::unique_ptr<TcpConnection> Accept(std::uint32_t timeoutMs, std::string& error);
  std::uint16_t Port() const;
  // Stops listening. Call it from the thread that accepts, or accept with short time-outs and let that
  // thread notice a stop flag: a handle must not be closed under a thread that still waits on it.
  void Close();

 private:
  explicit TcpListener(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

// The first IPv4 address of host (a name or a dotted address), most significant byte first; false with
// error "Host not found." when there is none.
bool ResolveIPv4(const std::string& host, std::uint8_t (&address)[4], std::string& error);

}  // namespace platform::net
