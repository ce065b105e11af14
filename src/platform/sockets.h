// TCP as the program uses it: blocking connections with time-outs, and a listening server socket. The same
// code runs on Winsock and on BSD sockets, so the network parts are tested natively on loopback.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::net {

// Prepares the socket library once per process; safe to call again.
bool Startup();

// The error text of a Receive whose time-out passed without data.
inline constexpr const char* ReadTimedOut = "Read timed out.";
// The error text of an operation that a stop ended.
inline constexpr const char* Stopped = "Disconnected.";

// A stop for network waits, triggered from any thread: every wait that watches it ends at once, and so does
// every later one. Shutting down or closing a socket under a waiting thread wakes it on Linux, but Winsock
// promises no such thing for WSAPoll or select; so each wait also watches a loopback datagram socket of its
// own, which a trigger makes readable. The same mechanism runs on every system.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void Trigger();
  bool Triggered() const { return triggered_; }

 private:
  friend struct StopWatch;
  std::intptr_t wake_;  // invalid when no socket could be made: waits then look at the flag in short slices
  std::atomic<bool> triggered_{false};
};

// Work the calling thread does during its network waits while the object lives: every wait of the thread is
// cut into slices of at most WaitPumpSliceMs, and the work runs after each. The window thread handles there
// what other threads and programs send it (a close, the end of the session), so that a slow peer neither
// keeps a close from arriving nor makes the window count as hung; the work may trigger a stop that the
// wait then ends on. Waits inside the work itself do not run it again; an inner pump stands in for the
// outer one while it lives.
class WaitPump {
 public:
  explicit WaitPump(std::function<void()> work);
  ~WaitPump();
  WaitPump(const WaitPump&) = delete;
  WaitPump& operator=(const WaitPump&) = delete;

 private:
  friend struct PumpRunner;
  std::function<void()> work_;
  WaitPump* outer_;
};

inline constexpr std::uint32_t WaitPumpSliceMs = 100;

class TcpConnection {
 public:
  // Connects to host:port (a name or a dotted address). On failure returns nullptr and sets error to a
  // short text such as "Connection refused." or "Host not found.".
  // A triggered stop ends the wait for the connection at once (error "Disconnected.").
  static std::unique_ptr<TcpConnection> Connect(const std::string& host, std::uint16_t port, std::uint32_t timeoutMs,
                                                std::string& error, const StopSignal* stop = nullptr);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Sends every byte; false with error set when the connection fails or is stopped.
  bool SendAll(const void* data, std::size_t size, std::string& error);
  bool SendAll(const std::string& text, std::string& error) { return SendAll(text.data(), text.size(), error); }

  // Waits at most timeoutMs for data and reads what is there, up to size bytes. Returns the number of bytes
  // read, 0 when the peer closed the connection ("Connection closed gracefully."), or -1 on a failure, a
  // time-out ("Read timed out.") or a stop ("Disconnected."), with error set.
  long Receive(void* buffer, std::size_t size, std::uint32_t timeoutMs, std::string& error);

  // Ends every wait of this connection at once, now and later (a blocked Receive or SendAll returns with
  // "Disconnected."), without touching the socket itself. Safe from another thread.
  void Stop();
  // Stops the connection and ends it in both directions. Safe from another thread.
  void Shutdown();

  std::uint16_t LocalPort() const;
  std::uint16_t RemotePort() const;

 private:
  friend class TcpListener;
  explicit TcpConnection(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
  StopSignal stop_;
};

class TcpListener {
 public:
  // Listens on the port (0 picks a free one) of every interface, or of loopback only.
  static std::unique_ptr<TcpListener> Listen(std::uint16_t port, bool loopbackOnly, std::string& error);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Waits at most timeoutMs for a client; nullptr on a time-out (error "Accept timed out."), a stop
  // ("Disconnected.") or failure.
  std::unique_ptr<TcpConnection> Accept(std::uint32_t timeoutMs, std::string& error);
  std::uint16_t Port() const;
  // Ends a waiting Accept at once, and every later one. Safe from another thread; Close stays with the
  // thread that accepts.
  void Stop();
  // Stops listening. Call it from the thread that accepts, or accept with short time-outs and let that
  // thread notice a stop flag: a handle must not be closed under a thread that still waits on it.
  void Close();

 private:
  explicit TcpListener(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
  StopSignal stop_;
};

// The first IPv4 address of host (a name or a dotted address), most significant byte first; false with
// error "Host not found." when there is none.
bool ResolveIPv4(const std::string& host, std::uint8_t (&address)[4], std::string& error);

}  // namespace platform::net
