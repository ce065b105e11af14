// TLS as the HTTP client uses it: a client stream over an open TCP connection, TLS 1.2 or newer, the
// server's certificate checked against the system's trusted authorities and the host name. The bytes go
// through the TcpConnection's SendAll and Receive, so its time-outs hold, and a Shutdown of the connection
// from another thread ends a wait here too.
//
// Windows: Schannel, the system's own TLS, and its certificate store (platform/win32/tls_schannel.cpp).
// Native builds: OpenSSL with the system's authorities (platform/posix/tls_openssl.cpp); tests name their
// own authority through OpenSSL's SSL_CERT_FILE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::net {

class TcpConnection;

// The reasons a TLS connection fails with; the same texts on every system.
namespace tls_errors {
inline constexpr const char* UnknownIssuer = "Certificate not trusted: unknown issuer.";
inline constexpr const char* WrongHost = "Certificate not trusted: issued for another host name.";
inline constexpr const char* Expired = "Certificate not trusted: expired.";
inline constexpr const char* NotYetValid = "Certificate not trusted: not valid yet.";
inline constexpr const char* Revoked = "Certificate not trusted: revoked.";
inline constexpr const char* Untrusted = "Certificate not trusted.";
inline constexpr const char* NoTls = "The server does not speak TLS.";
inline constexpr const char* HandshakeFailed = "TLS handshake failed.";
inline constexpr const char* Broken = "TLS connection failed.";
inline constexpr const char* Unavailable = "TLS is not available.";
}  // namespace tls_errors

// The server's bytes as each TLS implementation takes them in: the connection's Receive, where in the
// handshake a first byte that cannot begin a TLS record ends the stream as NoTls (a server that answers in
// plain text).
class ServerBytes {
 public:
  explicit ServerBytes(TcpConnection& connection) : tcp_(connection) {}
  // As TcpConnection::Receive: bytes read, 0 when the server closed, -1 with error set.
  long Receive(char* buffer, std::size_t size, std::uint32_t timeoutMs, bool handshake, std::string& error);

 private:
  TcpConnection& tcp_;
  bool receivedAny_ = false;
};

class TlsStream {
 public:
  // Runs the handshake with host (the name the certificate must carry) over connection, which must outlive
  // the stream. Each wait for the server lasts at most timeoutMs. nullptr with error set on a failure; then
  // detail, when given, names the system call that failed and its status where the system gave one
  // ("TLS handshake failed: InitializeSecurityContext returned 0x80090326."), for the debug output.
  static std::unique_ptr<TlsStream> Start(TcpConnection& connection, const std::string& host, std::uint32_t timeoutMs,
                                          std::string& error, std::string* detail = nullptr);
  ~TlsStream();
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  // As TcpConnection's: every byte encrypted and sent, or false with error set.
  bool SendAll(const void* data, std::size_t size, std::string& error);
  bool SendAll(const std::string& text, std::string& error) { return SendAll(text.data(), text.size(), error); }
  // As TcpConnection's: bytes read, 0 once the server closed the stream ("Connection closed gracefully."),
  // -1 with error set on a failure or a time-out. The server's close_notify is answered with this side's.
  long Receive(void* buffer, std::size_t size, std::uint32_t timeoutMs, std::string& error);
  // After Receive returned 0: true when the server ended the stream with TLS's close_notify, false when the
  // TCP connection just closed, which anyone on the path can bring about: data whose end is the stream's
  // end is complete only with the close_notify.
  bool EndedWithCloseNotify() const;

  struct State;

 private:
  explicit TlsStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform::net
