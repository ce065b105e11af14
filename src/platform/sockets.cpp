// One implementation for Winsock and BSD sockets; the few differences sit behind the small helpers at the
// top of this file.
#include "platform/sockets.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform::net {
namespace {

#ifdef _WIN32
using Native = SOCKET;
constexpr std::intptr_t kInvalid = static_cast<std::intptr_t>(INVALID_SOCKET);
int LastError() { return WSAGetLastError(); }
void CloseNative(std::intptr_t s) { closesocket(static_cast<SOCKET>(s)); }
bool WouldBlock(int code) { return code == WSAEWOULDBLOCK || code == WSAEINPROGRESS; }
int Poll(WSAPOLLFD* fds, int count, int timeout) { return WSAPoll(fds, static_cast<ULONG>(count), timeout); }
using PollFd = WSAPOLLFD;
void SetBlocking(std::intptr_t s, bool blocking) {
  u_long mode = blocking ? 0 : 1;
  ioctlsocket(static_cast<SOCKET>(s), FIONBIO, &mode);
}
constexpr int kRefused = WSAECONNREFUSED;
constexpr int kReset = WSAECONNRESET;
constexpr int kTimedOut = WSAETIMEDOUT;
constexpr int kUnreachable = WSAEHOSTUNREACH;
constexpr int kNetUnreachable = WSAENETUNREACH;
constexpr int kAddressInUse = WSAEADDRINUSE;
constexpr int kShutdownBoth = SD_BOTH;
#else
using Native = int;
constexpr std::intptr_t kInvalid = -1;
int LastError() { return errno; }
void CloseNative(std::intptr_t s) { close(static_cast<int>(s)); }
bool WouldBlock(int code) { return code == EINPROGRESS || code == EWOULDBLOCK || code == EAGAIN; }
int Poll(pollfd* fds, int count, int timeout) { return poll(fds, static_cast<nfds_t>(count), timeout); }
using PollFd = pollfd;
void SetBlocking(std::intptr_t s, bool blocking) {
  int flags = fcntl(static_cast<int>(s), F_GETFL, 0);
  fcntl(static_cast<int>(s), F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}
constexpr int kRefused = ECONNREFUSED;
constexpr int kReset = ECONNRESET;
constexpr int kTimedOut = ETIMEDOUT;
constexpr int kUnreachable = EHOSTUNREACH;
constexpr int kNetUnreachable = ENETUNREACH;
constexpr int kAddressInUse = EADDRINUSE;
constexpr int kShutdownBoth = SHUT_RDWR;
#endif

Native N(std::intptr_t handle) { return static_cast<Native>(handle); }

// The same short texts on every system, so that log lines and tests do not depend on the platform.
std::string ErrorText(int code) {
  switch (code) {
    case kRefused:
      return "Connection refused.";
    case kReset:
      return "Connection reset by peer.";
    case kTimedOut:
      return "Connection timed out.";
    case kUnreachable:
    case kNetUnreachable:
      return "Host unreachable.";
    case kAddressInUse:
      return "Address already in use.";
    default:
      return "Socket Error # " + std::to_string(code);
  }
}

// The results of a wait. kFailed: the wait itself failed (the last error says why); kSocketError: the wait
// succeeded and found the socket failed (its own error, or the receive that follows, says why).
constexpr int kReady = 1;
constexpr int kTimeOut = 0;
constexpr int kFailed = -1;
constexpr int kStop = -2;
constexpr int kSocketError = -3;

using Clock = std::chrono::steady_clock;

// A stop without a wake-up socket is looked at every kStopSliceMs.
constexpr long long kStopSliceMs = 50;

// The time a wait may still take, and the slice of it to wait now (0: the wait is not sliced).
class WaitClock {
 public:
  WaitClock(std::uint32_t timeoutMs, long long sliceMs)
      : deadline_(Clock::now() + std::chrono::milliseconds(timeoutMs)), sliceMs_(sliceMs) {}
  // Milliseconds to wait now; -1 when the time is up. The first wait always happens, so that a time-out of
  // 0 still looks whether the socket is ready.
  int Next() {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    const bool first = first_;
    first_ = false;
    if (left <= 0) return first ? 0 : -1;
    return static_cast<int>(sliceMs_ > 0 ? std::min<long long>(left, sliceMs_) : std::min<long long>(left, 1 << 30));
  }

 private:
  Clock::time_point deadline_;
  long long sliceMs_;
  bool first_ = true;
};

// The pump of the calling thread, and whether its work is running now.
thread_local WaitPump* tPump = nullptr;
thread_local bool tPumping = false;

bool PumpActive() { return tPump != nullptr && !tPumping; }

}  // namespace

// Runs the work of the thread's pump, once at a time.
struct PumpRunner {
  static void Run() {
    if (!PumpActive()) return;
    tPumping = true;
    struct Done {
      ~Done() { tPumping = false; }
    } done;
    tPump->work_();
  }
};

namespace {

// The slice of a wait: short while the thread pumps, or while a stop has no wake-up socket.
long long SliceOf(bool stopWithoutWake) {
  if (PumpActive()) return WaitPumpSliceMs;
  return stopWithoutWake ? kStopSliceMs : 0;
}

// Takes a datagram that did not come from a trigger (a stray one from another local program), so that it
// cannot keep the wait spinning.
void DrainWake(std::intptr_t wake) {
  char byte[16];
  recv(N(wake), byte, sizeof byte, 0);
}

}  // namespace

// What a wait watches besides its socket.
struct StopWatch {
  static std::intptr_t Wake(const StopSignal* stop) { return stop != nullptr ? stop->wake_ : kInvalid; }
};

namespace {

// The error the socket itself holds (SO_ERROR), 0 when none. After a poll that reported POLLERR or POLLHUP
// the poll call succeeded, so the last error of the thread says nothing about the socket.
int PendingError(std::intptr_t handle) {
  int code = 0;
  socklen_t length = sizeof code;
  if (getsockopt(N(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &length) != 0) return 0;
  return code;
}

// Waits until the socket is readable (or writable) or the stop is triggered: kReady, kTimeOut, kFailed,
// kSocketError or kStop.
int WaitFor(std::intptr_t handle, bool write, std::uint32_t timeoutMs, const StopSignal* stop) {
  const std::intptr_t wake = StopWatch::Wake(stop);
  WaitClock clock(timeoutMs, SliceOf(stop != nullptr && wake == kInvalid));
  for (bool first = true;; first = false) {
    if (!first) PumpRunner::Run();
    if (stop != nullptr && stop->Triggered()) return kStop;
    const int slice = clock.Next();
    if (slice < 0) return kTimeOut;
    PollFd entries[2] = {};
    entries[0].fd = N(handle);
    entries[0].events = write ? POLLOUT : POLLIN;
    int count = 1;
    if (wake != kInvalid) {
      entries[1].fd = N(wake);
      entries[1].events = POLLIN;
      count = 2;
    }
    const int result = Poll(entries, count, slice);
    if (stop != nullptr && stop->Triggered()) return kStop;
    if (result < 0) return kFailed;
    if (result == 0) continue;
    const auto revents = entries[0].revents;
    if (revents == 0) {
      DrainWake(wake);
      continue;
    }
    // An error leaves the poll's own last error untouched; a hang-up alone is read as the end of the stream.
    if ((revents & (POLLERR | POLLNVAL)) && !(revents & (POLLIN | POLLOUT))) return kSocketError;
    return kReady;
  }
}

// Waits for the end of a non-blocking connect: kReady connected, kTimeOut, kFailed (SO_ERROR then says why)
// or kStop. Winsock's WSAPoll does not report a refused connect before Windows 10 2004, so Windows waits
// with select, where a failed connect shows in the except set and the wake-up socket in the read set;
// POSIX poll reports a failed connect as POLLERR or POLLHUP.
int WaitForConnect(std::intptr_t handle, std::uint32_t timeoutMs, const StopSignal* stop) {
#ifdef _WIN32
  const std::intptr_t wake = StopWatch::Wake(stop);
  WaitClock clock(timeoutMs, SliceOf(stop != nullptr && wake == kInvalid));
  for (bool first = true;; first = false) {
    if (!first) PumpRunner::Run();
    if (stop != nullptr && stop->Triggered()) return kStop;
    const int slice = clock.Next();
    if (slice < 0) return kTimeOut;
    fd_set writable;
    fd_set failed;
    fd_set readable;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_ZERO(&readable);
    FD_SET(N(handle), &writable);
    FD_SET(N(handle), &failed);
    if (wake != kInvalid) FD_SET(N(wake), &readable);
    timeval wait{};
    wait.tv_sec = slice / 1000;
    wait.tv_usec = (slice % 1000) * 1000;
    // The first argument is ignored; an empty read set is passed as none at all.
    const int result = select(0, wake != kInvalid ? &readable : nullptr, &writable, &failed, &wait);
    if (stop != nullptr && stop->Triggered()) return kStop;
    if (result < 0) return kFailed;
    if (result == 0) continue;
    if (FD_ISSET(N(handle), &failed)) return kFailed;
    if (FD_ISSET(N(handle), &writable)) return kReady;
    DrainWake(wake);
  }
#else
  return WaitFor(handle, true, timeoutMs, stop);
#endif
}

// Windows lets a bind with SO_REUSEADDR take a port another program is listening on; SO_EXCLUSIVEADDRUSE
// makes the bind fail instead, and keeps others off the port while it is held. On POSIX systems
// SO_REUSEADDR only allows a new listener while old connections of the port linger in TIME_WAIT.
void ClaimPort(std::intptr_t handle) {
  int on = 1;
#ifdef _WIN32
  setsockopt(N(handle), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
#else
  setsockopt(N(handle), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
}

// Winsock refuses a bind with WSAEACCES where the port is held exclusively by another socket (Wine does so
// for any exclusive holder): for the user that is a port in use, like WSAEADDRINUSE.
int BindError(int code) {
#ifdef _WIN32
  if (code == WSAEACCES) return kAddressInUse;
#endif
  return code;
}

std::uint16_t PortOf(std::intptr_t handle, bool peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int result = peer ? getpeername(N(handle), reinterpret_cast<sockaddr*>(&address), &length)
                          : getsockname(N(handle), reinterpret_cast<sockaddr*>(&address), &length);
  if (result != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return 0;
}

}  // namespace

WaitPump::WaitPump(std::function<void()> work) : work_(std::move(work)), outer_(tPump) { tPump = this; }

WaitPump::~WaitPump() { tPump = outer_; }

StopSignal::StopSignal() : wake_(kInvalid) {
  Startup();
  const std::intptr_t handle = static_cast<std::intptr_t>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (handle == kInvalid) return;
  // Bound to a loopback port and connected to itself: a datagram sent makes it readable.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(N(handle), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(N(handle), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      connect(N(handle), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    CloseNative(handle);
    return;
  }
  SetBlocking(handle, false);
  wake_ = handle;
}

StopSignal::~StopSignal() {
  if (wake_ != kInvalid) CloseNative(wake_);
}

void StopSignal::Trigger() {
  if (triggered_.exchange(true)) return;
  // The datagram is never read: the socket stays readable, so every later wait ends at once too.
  if (wake_ != kInvalid) send(N(wake_), "!", 1, 0);
}

bool Startup() {
#ifdef _WIN32
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    WSADATA data;
    ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  });
  return ok;
#else
  return true;
#endif
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(const std::string& host, std::uint16_t port,
                                                      std::uint32_t timeoutMs, std::string& error,
                                                      const StopSignal* stop) {
  Startup();
  if (stop != nullptr && stop->Triggered()) {
    error = Stopped;
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
    error = "Host not found.";
    return nullptr;
  }
  std::intptr_t handle = static_cast<std::intptr_t>(socket(found->ai_family, SOCK_STREAM, IPPROTO_TCP));
  if (handle == kInvalid) {
    error = ErrorText(LastError());
    freeaddrinfo(found);
    return nullptr;
  }
  // Non-blocking for good: every wait on the connection goes through a poll that also watches its stop.
  SetBlocking(handle, false);
  int result = connect(N(handle), found->ai_addr, static_cast<socklen_t>(found->ai_addrlen));
  freeaddrinfo(found);
  if (result != 0 && !WouldBlock(LastError())) {
    error = ErrorText(LastError());
    CloseNative(handle);
    return nullptr;
  }
  if (result != 0) {
    const int ready = WaitForConnect(handle, timeoutMs, stop);
    int code = 0;
    socklen_t length = sizeof code;
    getsockopt(N(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &length);
    if (ready != kReady || code != 0) {
      error = ready == kStop      ? Stopped
              : ready == kTimeOut ? "Connection timed out."
                                  : ErrorText(code != 0 ? code : LastError());
      CloseNative(handle);
      return nullptr;
    }
  }
  return std::unique_ptr<TcpConnection>(new TcpConnection(handle));
}

TcpConnection::~TcpConnection() { CloseNative(handle_); }

bool TcpConnection::SendAll(const void* data, std::size_t size, std::string& error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    if (stop_.Triggered()) {
      error = Stopped;
      return false;
    }
#ifdef _WIN32
    const int sent = send(N(handle_), bytes, static_cast<int>(size), 0);
#else
    const auto sent = send(N(handle_), bytes, size, MSG_NOSIGNAL);
#endif
    if (sent < 0 && WouldBlock(LastError())) {
      // The peer does not read: wait for room, as long as it takes, unless stopped.
      const int ready = WaitFor(handle_, true, 1000, &stop_);
      if (ready == kStop) {
        error = Stopped;
        return false;
      }
      if (ready == kFailed) {
        error = ErrorText(LastError());
        return false;
      }
      if (ready == kSocketError) {
        // The socket's own error; Winsock reports a reset connection as POLLERR with none.
        const int code = PendingError(handle_);
        error = ErrorText(code != 0 ? code : kReset);
        return false;
      }
      continue;
    }
    if (sent <= 0) {
      error = ErrorText(LastError());
      return false;
    }
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

long TcpConnection::Receive(void* buffer, std::size_t size, std::uint32_t timeoutMs, std::string& error) {
  for (;;) {
    const int ready = WaitFor(handle_, false, timeoutMs, &stop_);
    if (ready == kStop) {
      error = Stopped;
      return -1;
    }
    if (ready == kTimeOut) {
      error = ReadTimedOut;
      return -1;
    }
    if (ready == kFailed) {
      error = ErrorText(LastError());
      return -1;
    }
    if (ready == kSocketError) {
      // The socket's own error, else the receive's. A failed stream whose receive names nothing (Winsock
      // reports a reset as POLLERR and POLLHUP, after which the receive may read an end) was reset.
      if (const int code = PendingError(handle_); code != 0) {
        error = ErrorText(code);
        return -1;
      }
      const auto got = recv(N(handle_), static_cast<char*>(buffer), static_cast<int>(size), 0);
      if (got > 0) return static_cast<long>(got);
      error = ErrorText(got < 0 && !WouldBlock(LastError()) ? LastError() : kReset);
      return -1;
    }
    const auto got = recv(N(handle_), static_cast<char*>(buffer), static_cast<int>(size), 0);
    if (got < 0 && WouldBlock(LastError())) continue;  // readable, yet nothing to take after all
    if (got == 0) error = "Connection closed gracefully.";
    if (got < 0) error = ErrorText(LastError());
    return static_cast<long>(got);
  }
}

void TcpConnection::Stop() { stop_.Trigger(); }

void TcpConnection::Shutdown() {
  Stop();
  shutdown(N(handle_), kShutdownBoth);
}

std::uint16_t TcpConnection::LocalPort() const { return PortOf(handle_, false); }
std::uint16_t TcpConnection::RemotePort() const { return PortOf(handle_, true); }

std::unique_ptr<TcpListener> TcpListener::Listen(std::uint16_t port, bool loopbackOnly, std::string& error) {
  Startup();
  std::intptr_t handle = static_cast<std::intptr_t>(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (handle == kInvalid) {
    error = ErrorText(LastError());
    return nullptr;
  }
  ClaimPort(handle);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
  if (bind(N(handle), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = ErrorText(BindError(LastError()));
    CloseNative(handle);
    return nullptr;
  }
  if (listen(N(handle), SOMAXCONN) != 0) {  // a burst of clients is queued, not dropped
    error = ErrorText(LastError());
    CloseNative(handle);
    return nullptr;
  }
  return std::unique_ptr<TcpListener>(new TcpListener(handle));
}

TcpListener::~TcpListener() { Close(); }

std::unique_ptr<TcpConnection> TcpListener::Accept(std::uint32_t timeoutMs, std::string& error) {
  if (handle_ == kInvalid) {
    error = "Listener closed.";
    return nullptr;
  }
  const int ready = WaitFor(handle_, false, timeoutMs, &stop_);
  if (ready != kReady) {
    error = ready == kStop          ? Stopped
            : ready == kTimeOut     ? "Accept timed out."
            : ready == kSocketError ? ErrorText(PendingError(handle_))
                                    : ErrorText(LastError());
    return nullptr;
  }
  std::intptr_t client = static_cast<std::intptr_t>(accept(N(handle_), nullptr, nullptr));
  if (client == kInvalid) {
    error = ErrorText(LastError());
    return nullptr;
  }
  SetBlocking(client, false);
  return std::unique_ptr<TcpConnection>(new TcpConnection(client));
}

std::uint16_t TcpListener::Port() const { return PortOf(handle_, false); }

void TcpListener::Stop() { stop_.Trigger(); }

void TcpListener::Close() {
  if (handle_ == kInvalid) return;
  shutdown(N(handle_), kShutdownBoth);
  CloseNative(handle_);
  handle_ = kInvalid;
}

bool ResolveIPv4(const std::string& host, std::uint8_t (&address)[4], std::string& error) {
  Startup();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    error = "Host not found.";
    return false;
  }
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::memcpy(address, &ipv4->sin_addr.s_addr, 4);  // network order is most significant byte first
  freeaddrinfo(found);
  return true;
}

}  // namespace platform::net
