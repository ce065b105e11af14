// The shell: a file, program or address opened the way the user's system opens it.

#include "platform/win32/win32_host.h"

#include <objbase.h>
#include <shellapi.h>
#include "platform/win32/wide_text.h"

namespace platform::win32 {

std::optional<std::string> Win32Host::ShellOpen(const std::string& verb, const std::string& file,
                                                const std::string& params) {
  // The shell may hand the work to extensions through COM; its documentation asks for COM initialised
  // apartment-threaded on the calling thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring wideVerb = Wide(verb), wideFile = Wide(file), wideParams = Wide(params);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOASYNC: the update hand-over ends its process right after the call. FLAG_NO_UI: the caller reports.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = verb.empty() ? nullptr : wideVerb.c_str();
  info.lpFile = wideFile.c_str();
  info.lpParameters = params.empty() ? nullptr : wideParams.c_str();
  info.nShow = SW_SHOWNORMAL;
  std::optional<std::string> failure;
  if (!ShellExecuteExW(&info)) failure = ErrorText(GetLastError());
  if (SUCCEEDED(com)) CoUninitialize();
  return failure;
}

}  // namespace platform::win32
