// Schannel's client credentials for the TLS layer (tls_schannel.cpp), apart so that the in-process tests
// can ask for each credential structure on the system they run on.
#pragma once

#ifndef SECURITY_WIN32
#define SECURITY_WIN32
#endif
#include <windows.h>
// clang-format off: the header below needs <windows.h> first
#include <security.h>
// clang-format on

#include "platform/schannel_choices.h"

namespace platform::net {

// The running system's version from ntdll's RtlGetVersion, looked up at run time: GetVersionEx reports no
// later version than the program's manifest names. All zero where it cannot be read.
WindowsVersion RunningWindowsVersion();

// Outbound credentials for a client whose server certificate is checked by the caller (no automatic
// validation, no client certificate), in the structure first names. Where SCH_CREDENTIALS is refused (a
// system without it, or without TLS 1.3) SCHANNEL_CRED is asked for once, and refused holds the status of
// that refusal (SEC_E_OK when there was none). SEC_E_OK with handle set and used naming the structure
// taken (the caller frees it with FreeCredentialsHandle); otherwise the status of the last refusal.
SECURITY_STATUS AcquireClientCredentials(SchannelCredentialKind first, CredHandle& handle,
                                         SchannelCredentialKind& used, SECURITY_STATUS& refused);

}  // namespace platform::net
