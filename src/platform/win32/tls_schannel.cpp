// TLS on Windows: Schannel, the system's own TLS, so that TLS fixes arrive with Windows updates. The
// server's certificate is checked as Windows checks it for its own programs: the chain against the
// system's certificate store, then the SSL policy with the host name. The bytes go through the
// TcpConnection, whose time-outs and Shutdown hold here too.
#define SECURITY_WIN32
#include <windows.h>
// clang-format off: the headers below need <windows.h> first
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>
// clang-format on

#include <cstring>

#include "platform/sockets.h"
#include "platform/tls.h"
#include "platform/win32/wide_text.h"

namespace platform::net {

struct TlsStream::State {
  explicit State(TcpConnection& connection) : tcp(connection), server(connection) {}
  ~State() {
    if (haveContext) DeleteSecurityContext(&context);
    if (haveCredentials) FreeCredentialsHandle(&credentials);
  }

  TcpConnection& tcp;
  CredHandle credentials{};
  CtxtHandle context{};
  bool haveCredentials = false;
  bool haveContext = false;
  SecPkgContext_StreamSizes sizes{};
  std::string incoming;  // bytes from the server not yet decrypted
  std::string plain;     // decrypted bytes not yet handed out
  std::size_t plainAt = 0;
  bool closed = false;         // the stream has ended
  bool closeNotified = false;  // it ended with the server's close_notify, not with a bare TCP close
  ServerBytes server;

  // Appends the server's next bytes to incoming: 1, 0 when it closed, -1 on a failure or time-out.
  int Fill(std::uint32_t timeoutMs, bool handshake, std::string& error) {
    char buffer[16384];
    const long got = server.Receive(buffer, sizeof buffer, timeoutMs, handshake, error);
    if (got <= 0) return static_cast<int>(got);
    incoming.append(buffer, static_cast<std::size_t>(got));
    return 1;
  }

  // Sends a token Schannel allocated and frees it.
  bool SendToken(SecBuffer& token, std::string& error) {
    bool sent = true;
    if (token.pvBuffer != nullptr) {
      if (token.cbBuffer > 0) sent = tcp.SendAll(token.pvBuffer, token.cbBuffer, error);
      FreeContextBuffer(token.pvBuffer);
      token.pvBuffer = nullptr;
    }
    return sent;
  }
};

namespace {

constexpr unsigned long kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                        ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_EXTENDED_ERROR;

const char* PolicyFailure(DWORD code) {
  switch (code) {
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_CHAINING):
    case static_cast<DWORD>(TRUST_E_CERT_SIGNATURE):
      return tls_errors::UnknownIssuer;
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
      return tls_errors::WrongHost;
    case static_cast<DWORD>(CERT_E_EXPIRED):
      return tls_errors::Expired;
    case static_cast<DWORD>(CRYPT_E_REVOKED):
      return tls_errors::Revoked;
    default:
      return tls_errors::Untrusted;
  }
}

// The chain's own verdict, besides the policy's: an issuer missing from the chain must fail even where the
// SSL policy of an older system passes it over. Revocation that could not be checked is no failure, as
// for the system's own programs.
const char* ChainFailure(DWORD status) {
  status &= ~static_cast<DWORD>(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION);
  if (status == 0) return nullptr;
  if (status & CERT_TRUST_IS_REVOKED) return tls_errors::Revoked;
  if (status & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) return tls_errors::UnknownIssuer;
  if (status & CERT_TRUST_IS_NOT_TIME_VALID) return tls_errors::Expired;
  return tls_errors::Untrusted;
}

// The server's certificate against the system's store and the host name; "" when it holds.
std::string CheckCertificate(CtxtHandle& context, const std::wstring& host) {
  PCCERT_CONTEXT certificate = nullptr;
  if (QueryContextAttributesW(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK ||
      certificate == nullptr)
    return tls_errors::Untrusted;
  LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH), const_cast<LPSTR>(szOID_SERVER_GATED_CRYPTO),
                    const_cast<LPSTR>(szOID_SGC_NETSCAPE)};
  CERT_CHAIN_PARA chainPara{};
  chainPara.cbSize = sizeof chainPara;
  chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
  chainPara.RequestedUsage.Usage.cUsageIdentifier = 3;
  chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  std::string failure;
  if (!CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara, 0, nullptr,
                               &chain)) {
    failure = tls_errors::Untrusted;
  } else {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status))
      failure = tls_errors::Untrusted;
    else if (status.dwError != 0)
      failure = PolicyFailure(status.dwError);
    else if (const char* chainFailure = ChainFailure(chain->TrustStatus.dwErrorStatus))
      failure = chainFailure;
    CertFreeCertificateChain(chain);
  }
  CertFreeCertificateContext(certificate);
  return failure;
}

// Answers the server's close_notify with this side's own, as TLS asks; a failure changes nothing, the
// stream has ended either way.
void SendCloseNotify(TlsStream::State& s) {
  DWORD type = SCHANNEL_SHUTDOWN;
  SecBuffer control{sizeof type, SECBUFFER_TOKEN, &type};
  SecBufferDesc controlDesc{SECBUFFER_VERSION, 1, &control};
  if (ApplyControlToken(&s.context, &controlDesc) != SEC_E_OK) return;
  SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
  SecBufferDesc outDesc{SECBUFFER_VERSION, 1, out};
  unsigned long attributes = 0;
  InitializeSecurityContextW(&s.credentials, &s.context, nullptr, kContextFlags, 0, 0, nullptr, 0, nullptr, &outDesc,
                             &attributes, nullptr);
  std::string ignored;
  s.SendToken(out[0], ignored);
}

// The content type of a TLS record, which stands in clear text in its first byte.
constexpr unsigned char kAlertRecord = 21;

}  // namespace

TlsStream::TlsStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
TlsStream::~TlsStream() = default;

std::unique_ptr<TlsStream> TlsStream::Start(TcpConnection& connection, const std::string& host, std::uint32_t timeoutMs,
                                            std::string& error) {
  auto state = std::make_unique<State>(connection);
  State& s = *state;
  std::wstring target = platform::win32::Wide(host);

  // TLS 1.2 (Windows 7 SP1 and later); the certificate is checked below, by the chain and the SSL policy.
  SCHANNEL_CRED schannel{};
  schannel.dwVersion = SCHANNEL_CRED_VERSION;
  schannel.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
  schannel.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
  TimeStamp expiry;
  if (AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, &schannel,
                                nullptr, nullptr, &s.credentials, &expiry) != SEC_E_OK) {
    error = tls_errors::Unavailable;
    return nullptr;
  }
  s.haveCredentials = true;

  bool needBytes = false;
  bool askedForCertificate = false;
  for (bool first = true;; first = false) {
    if (!first && (needBytes || s.incoming.empty())) {
      const int filled = s.Fill(timeoutMs, true, error);
      if (filled < 0) return nullptr;
      if (filled == 0) {
        error = tls_errors::HandshakeFailed;  // closed without a word: no telling why
        return nullptr;
      }
    }
    SecBuffer in[2] = {{static_cast<unsigned long>(s.incoming.size()), SECBUFFER_TOKEN, s.incoming.data()},
                       {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
    SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, out};
    unsigned long attributes = 0;
    // After a request for a client certificate, Schannel must not pick one of the user's on its own.
    const unsigned long flags = kContextFlags | (askedForCertificate ? ISC_REQ_USE_SUPPLIED_CREDS : 0);
    const SECURITY_STATUS status = InitializeSecurityContextW(
        &s.credentials, first ? nullptr : &s.context, target.empty() ? nullptr : target.data(), flags, 0, 0,
        first ? nullptr : &inDesc, 0, first ? &s.context : nullptr, &outDesc, &attributes, nullptr);
    if (first && (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED)) s.haveContext = true;
    // The token goes out even with an error: it is then the alert that tells the server why.
    std::string sendError;
    const bool sent = s.SendToken(out[0], sendError);
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      needBytes = true;
      continue;
    }
    // The server asks for a client certificate, which this program never has: as documented, the same
    // input goes in again, the handshake then goes on without one (the server decides whether that is
    // enough). The server's bytes are still unread, so nothing is waited for.
    if (status == SEC_I_INCOMPLETE_CREDENTIALS && !first && !askedForCertificate) {
      if (!sent) {
        error = sendError;
        return nullptr;
      }
      askedForCertificate = true;
      needBytes = false;
      continue;
    }
    if (!first) {
      if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0)
        s.incoming.erase(0, s.incoming.size() - in[1].cbBuffer);
      else
        s.incoming.clear();
    }
    needBytes = false;
    if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
      error = tls_errors::HandshakeFailed;
      return nullptr;
    }
    if (!sent) {
      error = sendError;
      return nullptr;
    }
    if (status == SEC_E_OK) break;
  }

  const std::string failure = CheckCertificate(s.context, target);
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  if (QueryContextAttributesW(&s.context, SECPKG_ATTR_STREAM_SIZES, &s.sizes) != SEC_E_OK) {
    error = tls_errors::HandshakeFailed;
    return nullptr;
  }
  return std::unique_ptr<TlsStream>(new TlsStream(std::move(state)));
}

bool TlsStream::SendAll(const void* data, std::size_t size, std::string& error) {
  State& s = *state_;
  const char* bytes = static_cast<const char*>(data);
  std::string record;
  while (size > 0) {
    const std::size_t chunk = size < s.sizes.cbMaximumMessage ? size : s.sizes.cbMaximumMessage;
    record.assign(s.sizes.cbHeader + chunk + s.sizes.cbTrailer, '\0');
    std::memcpy(&record[s.sizes.cbHeader], bytes, chunk);
    SecBuffer buffers[4] = {
        {s.sizes.cbHeader, SECBUFFER_STREAM_HEADER, &record[0]},
        {static_cast<unsigned long>(chunk), SECBUFFER_DATA, &record[s.sizes.cbHeader]},
        {s.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, &record[s.sizes.cbHeader + chunk]},
        {0, SECBUFFER_EMPTY, nullptr},
    };
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    if (EncryptMessage(&s.context, 0, &desc, 0) != SEC_E_OK) {
      error = tls_errors::Broken;
      return false;
    }
    const std::size_t total = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
    if (!s.tcp.SendAll(record.data(), total, error)) return false;
    bytes += chunk;
    size -= chunk;
  }
  return true;
}

long TlsStream::Receive(void* buffer, std::size_t size, std::uint32_t timeoutMs, std::string& error) {
  State& s = *state_;
  for (;;) {
    if (s.plainAt < s.plain.size()) {
      const std::size_t count = s.plain.size() - s.plainAt < size ? s.plain.size() - s.plainAt : size;
      std::memcpy(buffer, s.plain.data() + s.plainAt, count);
      s.plainAt += count;
      return static_cast<long>(count);
    }
    if (s.closed) {
      error = "Connection closed gracefully.";
      return 0;
    }
    bool needBytes = s.incoming.empty();
    if (!needBytes) {
      const bool alert = static_cast<unsigned char>(s.incoming[0]) == kAlertRecord;
      SecBuffer buffers[4] = {{static_cast<unsigned long>(s.incoming.size()), SECBUFFER_DATA, s.incoming.data()},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
      const SECURITY_STATUS status = DecryptMessage(&s.context, &desc, 0, nullptr);
      if (status == SEC_E_OK || status == SEC_I_CONTEXT_EXPIRED) {
        // The buffers point into incoming, decrypted in place: take the data and the rest out before it changes.
        std::string data, extra;
        for (const SecBuffer& b : buffers) {
          if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0)
            data.assign(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
          if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer > 0)
            extra.assign(s.incoming.data() + s.incoming.size() - b.cbBuffer, b.cbBuffer);
        }
        // Schannel reports the server's close_notify as an expired context; Wine's as an alert record read
        // without error and without data. Either is the end of the stream as the server meant it.
        const bool closeNotify = status == SEC_I_CONTEXT_EXPIRED || (alert && data.empty());
        s.plain = std::move(data);
        s.plainAt = 0;
        s.incoming = std::move(extra);
        if (closeNotify) {
          s.closed = true;
          s.closeNotified = true;
          SendCloseNotify(s);
        }
        continue;
      }
      if (status != SEC_E_INCOMPLETE_MESSAGE) {
        error = tls_errors::Broken;
        return -1;
      }
      needBytes = true;
    }
    // A server that closes without TLS's own close ends the stream too, but anyone on the path can do that:
    // EndedWithCloseNotify tells the two apart for a reader whose data ends with the stream.
    if (needBytes) {
      const int filled = s.Fill(timeoutMs, false, error);
      if (filled <= 0) {
        if (filled == 0) s.closed = true;
        return filled;
      }
    }
  }
}

bool TlsStream::EndedWithCloseNotify() const { return state_->closeNotified; }

}  // namespace platform::net
