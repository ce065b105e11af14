// TLS of the native build: OpenSSL with memory buffers, pumped through the TcpConnection by hand so that
// its time-outs and its Shutdown from another thread hold for https as for http.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/sockets.h"
#include "platform/tls.h"

namespace platform::net {

struct TlsStream::State {
  explicit State(TcpConnection& connection) : tcp(connection), server(connection) {}
  ~State() {
    if (ssl != nullptr) SSL_free(ssl);  // frees both memory buffers with it
    if (context != nullptr) SSL_CTX_free(context);
  }

  TcpConnection& tcp;
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  BIO* fromServer = nullptr;   // received bytes for OpenSSL to read
  BIO* toServer = nullptr;     // OpenSSL's bytes for the server
  bool closeNotified = false;  // the server ended the stream with its close_notify
  ServerBytes server;

  // Sends whatever OpenSSL has written for the server.
  bool Flush(std::string& error) {
    char buffer[16384];
    for (int got; (got = BIO_read(toServer, buffer, sizeof buffer)) > 0;)
      if (!tcp.SendAll(buffer, static_cast<std::size_t>(got), error)) return false;
    return true;
  }

  // Waits for the server's next bytes and hands them to OpenSSL: 1, 0 when the server closed, -1 on a
  // failure or time-out (error set).
  int Fill(std::uint32_t timeoutMs, bool handshake, std::string& error) {
    char buffer[16384];
    const long got = server.Receive(buffer, sizeof buffer, timeoutMs, handshake, error);
    if (got <= 0) return static_cast<int>(got);
    BIO_write(fromServer, buffer, static_cast<int>(got));
    return 1;
  }
};

namespace {

bool IsIpAddress(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

const char* VerifyFailure(long result) {
  switch (result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return tls_errors::UnknownIssuer;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return tls_errors::WrongHost;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return tls_errors::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return tls_errors::NotYetValid;
    case X509_V_ERR_CERT_REVOKED:
      return tls_errors::Revoked;
    default:
      return tls_errors::Untrusted;
  }
}

}  // namespace

TlsStream::TlsStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
TlsStream::~TlsStream() = default;

std::unique_ptr<TlsStream> TlsStream::Start(TcpConnection& connection, const std::string& host, std::uint32_t timeoutMs,
                                            std::string& error, std::string* detail) {
  auto state = std::make_unique<State>(connection);
  State& s = *state;
  s.context = SSL_CTX_new(TLS_client_method());
  if (s.context == nullptr || SSL_CTX_set_min_proto_version(s.context, TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_default_verify_paths(s.context) != 1 || (s.ssl = SSL_new(s.context)) == nullptr) {
    error = tls_errors::Unavailable;
    return nullptr;
  }
  s.fromServer = BIO_new(BIO_s_mem());
  s.toServer = BIO_new(BIO_s_mem());
  if (s.fromServer == nullptr || s.toServer == nullptr) {
    BIO_free(s.fromServer);
    BIO_free(s.toServer);
    error = tls_errors::Unavailable;
    return nullptr;
  }
  BIO_set_mem_eof_return(s.fromServer, -1);  // empty means "wait for more", not the end
  SSL_set_bio(s.ssl, s.fromServer, s.toServer);
  SSL_set_connect_state(s.ssl);
  SSL_set_verify(s.ssl, SSL_VERIFY_PEER, nullptr);
  // The certificate must name the host as the address names it: an IP address as an IP address.
  const bool named =
      IsIpAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s.ssl), host.c_str()) == 1
                        : SSL_set1_host(s.ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(s.ssl, host.c_str()) == 1;
  if (!named) {
    error = tls_errors::Unavailable;
    return nullptr;
  }

  for (;;) {
    ERR_clear_error();
    const int result = SSL_do_handshake(s.ssl);
    // An alert for the server goes out even when the handshake fails here.
    std::string flushError;
    const bool flushed = s.Flush(flushError);
    if (result == 1) {
      if (!flushed) {
        error = flushError;
        return nullptr;
      }
      break;
    }
    if (SSL_get_error(s.ssl, result) == SSL_ERROR_WANT_READ && flushed) {
      const int filled = s.Fill(timeoutMs, true, error);
      if (filled < 0) return nullptr;
      if (filled == 0) {
        error = tls_errors::HandshakeFailed;  // closed without a word: no telling why
        return nullptr;
      }
      continue;
    }
    const long verified = SSL_get_verify_result(s.ssl);
    error = verified != X509_V_OK ? VerifyFailure(verified) : flushed ? tls_errors::HandshakeFailed : flushError;
    // The library's own reason tells failures with the same text apart.
    if (const unsigned long reason = ERR_peek_last_error(); detail != nullptr && reason != 0) {
      char text[256];
      ERR_error_string_n(reason, text, sizeof text);
      *detail = error.substr(0, error.size() - 1) + ": SSL_do_handshake failed with " + text + ".";
    }
    return nullptr;
  }
  ERR_clear_error();
  return std::unique_ptr<TlsStream>(new TlsStream(std::move(state)));
}

bool TlsStream::SendAll(const void* data, std::size_t size, std::string& error) {
  State& s = *state_;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const int chunk = size > 16384 ? 16384 : static_cast<int>(size);
    const int written = SSL_write(s.ssl, bytes, chunk);
    if (written <= 0) {
      ERR_clear_error();
      error = tls_errors::Broken;
      return false;
    }
    if (!s.Flush(error)) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

long TlsStream::Receive(void* buffer, std::size_t size, std::uint32_t timeoutMs, std::string& error) {
  State& s = *state_;
  const int want = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
  for (;;) {
    ERR_clear_error();
    const int got = SSL_read(s.ssl, buffer, want);
    if (got > 0) return got;
    const int reason = SSL_get_error(s.ssl, got);
    if (!s.Flush(error)) return -1;  // e.g. the answer to a key update
    if (reason == SSL_ERROR_ZERO_RETURN) {
      // The server's close_notify: answered with this side's own, as TLS asks (a failure changes nothing).
      if (!s.closeNotified) {
        s.closeNotified = true;
        SSL_shutdown(s.ssl);
        std::string ignored;
        s.Flush(ignored);
        ERR_clear_error();
      }
      error = "Connection closed gracefully.";
      return 0;
    }
    if (reason != SSL_ERROR_WANT_READ) {
      ERR_clear_error();
      error = tls_errors::Broken;
      return -1;
    }
    // A server that closes without TLS's own close ends the stream too, but anyone on the path can do that:
    // EndedWithCloseNotify tells the two apart for a reader whose data ends with the stream.
    const int filled = s.Fill(timeoutMs, false, error);
    if (filled <= 0) return filled;
  }
}

bool TlsStream::EndedWithCloseNotify() const { return state_->closeNotified; }

}  // namespace platform::net
