// TLS on Windows: Schannel, the system's own TLS, so that TLS fixes arrive with Windows updates. The
// server's certificate is checked as Windows checks it for its own programs: the chain against the
// system's certificate store, then the SSL policy with the host name. The bytes go through the
// TcpConnection, whose time-outs and Shutdown hold here too. A failure shows its reason's text; the
// Schannel call that failed and its status are handed to Start's caller (the -debug line in the log pane)
// and go to the debugger's output (OutputDebugString), so that failures with the same text can be told
// apart.
#define SECURITY_WIN32
// SCH_CREDENTIALS and TLS_PARAMETERS, which schannel.h declares only with this name defined; their
// UNICODE_STRING comes from <winternl.h>.
#define SCHANNEL_USE_BLACKLISTS
// CERT_CHAIN_PARA with dwUrlRetrievalTimeout.
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#include <windows.h>
// clang-format off: the headers below need <windows.h> first
#include <winternl.h>
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>
// clang-format on

#include <cstring>

#include "platform/schannel_choices.h"
#include "platform/sockets.h"
#include "platform/tls.h"
#include "platform/win32/schannel_credentials.h"
#include "platform/win32/wide_text.h"

namespace platform::net {

struct TlsStream::State {
  explicit State(TcpConnection& connection) : tcp(connection), server(connection) {}
  ~State() {
    if (haveContext) DeleteSecurityContext(&context);
    if (haveCredentials) FreeCredentialsHandle(&credentials);
  }

  TcpConnection& tcp;
  std::wstring target;  // the host name the certificate must carry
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
  bool handshakeAgain = false;  // the server asked for a new handshake, run once the data before it is read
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

// The output of InitializeSecurityContext with ISC_REQ_ALLOCATE_MEMORY: the token to send, and the alert
// buffer Schannel asks for beside it, which describes an alert the call generated. Schannel allocates
// both; whatever it allocated is freed with FreeContextBuffer when this goes.
struct ContextOutput {
  SecBuffer buffers[2] = {{0, SECBUFFER_TOKEN, nullptr}, {0, SECBUFFER_ALERT, nullptr}};
  SecBufferDesc desc{SECBUFFER_VERSION, 2, buffers};
  ContextOutput() = default;
  ContextOutput(const ContextOutput&) = delete;
  ContextOutput& operator=(const ContextOutput&) = delete;
  ~ContextOutput() {
    for (SecBuffer& buffer : buffers)
      if (buffer.pvBuffer != nullptr) FreeContextBuffer(buffer.pvBuffer);
  }
  SecBuffer& token() { return buffers[0]; }
};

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

// The last failed Schannel call of this thread, as its debug line; Start hands it to its caller.
thread_local std::string lastFailure;

// The debug line of a failed Schannel call: kept for the caller and written to the debugger's output.
void DebugFailure(const std::string& failure, const char* call, SECURITY_STATUS status) {
  lastFailure = TlsFailureDebugLine(failure, call, static_cast<std::uint32_t>(status));
  OutputDebugStringA((lastFailure + "\n").c_str());
}

// The server's certificate against the system's store and the host name; "" when it holds. A fetch of the
// chain from the network (an issuer the server did not send) lasts at most timeoutMs, as every wait of the
// connection does.
std::string CheckCertificate(CtxtHandle& context, const std::wstring& host, std::uint32_t timeoutMs) {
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
  // Each fetch of the chain (an issuer the server did not send) in milliseconds; 0 there would be the
  // system's own default, so the shortest wait stays 1 ms.
  chainPara.dwUrlRetrievalTimeout = timeoutMs > 0 ? timeoutMs : 1;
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
  ContextOutput out;
  unsigned long attributes = 0;
  InitializeSecurityContextW(&s.credentials, &s.context, nullptr, kContextFlags, 0, 0, nullptr, 0, &s.context,
                             &out.desc, &attributes, nullptr);
  std::string ignored;
  s.SendToken(out.token(), ignored);
}

// The handshake, until Schannel returns SEC_E_OK: the first one (fresh: a new context, no input) or one
// the server asked for on the open context (DecryptMessage's SEC_I_RENEGOTIATE), whose first input is what
// incoming holds then (DecryptMessage's SECBUFFER_EXTRA, possibly nothing). The bytes after the handshake
// stay in incoming, to be decrypted. On a failure error is set; a refusal by Schannel shows failure.
bool Handshake(TlsStream::State& s, bool fresh, std::uint32_t timeoutMs, const char* failure, std::string& error) {
  bool needBytes = false;
  bool askedForCertificate = false;
  for (bool first = true;; first = false) {
    if (!first && (needBytes || s.incoming.empty())) {
      const int filled = s.Fill(timeoutMs, fresh, error);
      if (filled < 0) return false;
      if (filled == 0) {
        error = failure;  // closed without a word: no telling why
        return false;
      }
    }
    const bool withInput = !(fresh && first);
    SecBuffer in[2] = {{static_cast<unsigned long>(s.incoming.size()), SECBUFFER_TOKEN, s.incoming.data()},
                       {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
    ContextOutput out;
    unsigned long attributes = 0;
    // After a request for a client certificate, Schannel must not pick one of the user's on its own.
    const unsigned long flags = kContextFlags | (askedForCertificate ? ISC_REQ_USE_SUPPLIED_CREDS : 0);
    // The context handle goes in both places after the first call: the caller holds the latest one.
    const SECURITY_STATUS status = InitializeSecurityContextW(
        &s.credentials, fresh && first ? nullptr : &s.context, s.target.empty() ? nullptr : s.target.data(), flags,
        0, 0, withInput ? &inDesc : nullptr, 0, &s.context, &out.desc, &attributes, nullptr);
    if (fresh && first && (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED)) s.haveContext = true;
    // The token goes out even with an error: it is then the alert that tells the server why.
    std::string sendError;
    const bool sent = s.SendToken(out.token(), sendError);
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      needBytes = true;
      continue;
    }
    // The server asks for a client certificate, which this program never has: as documented, the same
    // input goes in again, the handshake then goes on without one (the server decides whether that is
    // enough). The server's bytes are still unread, so nothing is waited for.
    if (status == SEC_I_INCOMPLETE_CREDENTIALS && withInput && !askedForCertificate) {
      if (!sent) {
        error = sendError;
        return false;
      }
      askedForCertificate = true;
      needBytes = false;
      continue;
    }
    if (withInput) {
      if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0 && in[1].cbBuffer <= s.incoming.size())
        s.incoming.erase(0, s.incoming.size() - in[1].cbBuffer);
      else
        s.incoming.clear();
    }
    needBytes = false;
    if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
      DebugFailure(failure, "InitializeSecurityContext", status);
      error = failure;
      return false;
    }
    if (!sent) {
      error = sendError;
      return false;
    }
    if (status == SEC_E_OK) return true;
  }
}

// The record sizes of the context, which a new handshake may change.
bool QuerySizes(TlsStream::State& s, const char* failure, std::string& error) {
  const SECURITY_STATUS status = QueryContextAttributesW(&s.context, SECPKG_ATTR_STREAM_SIZES, &s.sizes);
  if (status == SEC_E_OK) return true;
  DebugFailure(failure, "QueryContextAttributes", status);
  error = failure;
  return false;
}

// The content type of a TLS record, which stands in clear text in its first byte.
constexpr unsigned char kAlertRecord = 21;

using RtlGetVersionCall = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);

}  // namespace

WindowsVersion RunningWindowsVersion() {
  WindowsVersion version;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return version;
  const auto call = reinterpret_cast<RtlGetVersionCall>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (call == nullptr) return version;
  RTL_OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (call(&info) != 0) return version;  // STATUS_SUCCESS
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  return version;
}

SECURITY_STATUS AcquireClientCredentials(SchannelCredentialKind first, CredHandle& handle,
                                         SchannelCredentialKind& used, SECURITY_STATUS& refused) {
  // The certificate is checked by the caller, by the chain and the SSL policy; no client certificate.
  constexpr DWORD flags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
  TimeStamp expiry;
  refused = SEC_E_OK;
  if (first == SchannelCredentialKind::SchCredentials) {
    // Everything off but TLS 1.2 and TLS 1.3, so that a server that speaks only TLS 1.3 is reached too.
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = ~static_cast<DWORD>(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT);
    SCH_CREDENTIALS credentials{};
    credentials.dwVersion = SCH_CREDENTIALS_VERSION;
    credentials.dwFlags = flags;
    credentials.cTlsParameters = 1;
    credentials.pTlsParameters = &parameters;
    const SECURITY_STATUS status =
        AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                  &credentials, nullptr, nullptr, &handle, &expiry);
    if (status == SEC_E_OK) {
      used = SchannelCredentialKind::SchCredentials;
      return status;
    }
    refused = status;
  }
  // TLS 1.2, which every system since Windows 7 SP1 speaks.
  SCHANNEL_CRED schannel{};
  schannel.dwVersion = SCHANNEL_CRED_VERSION;
  schannel.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
  schannel.dwFlags = flags;
  const SECURITY_STATUS status = AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W),
                                                           SECPKG_CRED_OUTBOUND, nullptr, &schannel, nullptr,
                                                           nullptr, &handle, &expiry);
  if (status == SEC_E_OK) used = SchannelCredentialKind::SchannelCred;
  return status;
}

TlsStream::TlsStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
TlsStream::~TlsStream() = default;

std::unique_ptr<TlsStream> TlsStream::Start(TcpConnection& connection, const std::string& host, std::uint32_t timeoutMs,
                                            std::string& error, std::string* detail) {
  // Whatever way Start returns, the caller gets the failed call of this start, if any.
  lastFailure.clear();
  struct HandOver {
    std::string* detail;
    ~HandOver() {
      if (detail != nullptr) *detail = lastFailure;
    }
  } handOver{detail};
  auto state = std::make_unique<State>(connection);
  State& s = *state;
  s.target = platform::win32::Wide(host);

  SchannelCredentialKind used;
  SECURITY_STATUS refused;
  const SECURITY_STATUS acquired =
      AcquireClientCredentials(CredentialKindFor(RunningWindowsVersion()), s.credentials, used, refused);
  if (refused != SEC_E_OK) {
    DebugFailure("SCH_CREDENTIALS refused", "AcquireCredentialsHandle", refused);
    lastFailure.clear();  // the older structure is tried instead: no failure of the start
  }
  if (acquired != SEC_E_OK) {
    DebugFailure(tls_errors::Unavailable, "AcquireCredentialsHandle", acquired);
    error = tls_errors::Unavailable;
    return nullptr;
  }
  s.haveCredentials = true;

  if (!Handshake(s, true, timeoutMs, tls_errors::HandshakeFailed, error)) return nullptr;
  const std::string failure = CheckCertificate(s.context, s.target, timeoutMs);
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  if (!QuerySizes(s, tls_errors::HandshakeFailed, error)) return nullptr;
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
    const SECURITY_STATUS status = EncryptMessage(&s.context, 0, &desc, 0);
    if (status != SEC_E_OK) {
      DebugFailure(tls_errors::Broken, "EncryptMessage", status);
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
    // The handshake the server asked for, now that the data before it is read. With TLS 1.3 this is how
    // the messages after the handshake arrive: a session ticket (Schannel takes it and sends nothing), a
    // key update (whose answer goes out). A renegotiation may bring another certificate: the server's
    // certificate is checked again, as after the first handshake, before any more data is taken.
    if (s.handshakeAgain) {
      s.handshakeAgain = false;
      if (!Handshake(s, false, timeoutMs, tls_errors::Broken, error)) return -1;
      if (const std::string failure = CheckCertificate(s.context, s.target, timeoutMs); !failure.empty()) {
        error = failure;
        return -1;
      }
      if (!QuerySizes(s, tls_errors::Broken, error)) return -1;
      continue;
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
      if (status == SEC_E_OK || status == SEC_I_CONTEXT_EXPIRED || status == SEC_I_RENEGOTIATE) {
        // The buffers point into incoming, decrypted in place: take the data and the rest out before it changes.
        std::string data, extra;
        for (const SecBuffer& b : buffers) {
          if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0)
            data.assign(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
          if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer > 0 && b.cbBuffer <= s.incoming.size())
            extra.assign(s.incoming.data() + s.incoming.size() - b.cbBuffer, b.cbBuffer);
        }
        // Schannel reports the server's close_notify as an expired context, in TLS 1.2 and 1.3 alike; Wine's
        // as an alert record read without error and without data. Wine's Schannel makes no TLS 1.3
        // handshake (one with a server that speaks only TLS 1.3 fails), so its close_notify always travels
        // in a record whose type on the wire is alert. Either is the end of the stream as the server meant it.
        const bool closeNotify = status == SEC_I_CONTEXT_EXPIRED || (status == SEC_E_OK && alert && data.empty());
        s.plain = std::move(data);
        s.plainAt = 0;
        // After SEC_I_RENEGOTIATE the rest (SECBUFFER_EXTRA) is the input of the handshake, as documented.
        s.incoming = std::move(extra);
        if (status == SEC_I_RENEGOTIATE) s.handshakeAgain = true;
        if (closeNotify) {
          s.closed = true;
          s.closeNotified = true;
          SendCloseNotify(s);
        }
        continue;
      }
      if (status != SEC_E_INCOMPLETE_MESSAGE) {
        DebugFailure(tls_errors::Broken, "DecryptMessage", status);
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
