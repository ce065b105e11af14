// The main window's log pane shows the font it asks for, and the window's size follows the screen's DPI.
#include <windows.h>

#include <cstring>
#include <string>

#include "check.h"

namespace {

int CALLBACK FoundFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(HDC dc, const char* face) {
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(wanted.lfFaceName, face);
  bool found = false;
  EnumFontFamiliesExA(dc, &wanted, &FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

void CheckLogPane(HWND window) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  RECT outer;
  GetWindowRect(window, &outer);
  CHECK_EQ(outer.right - outer.left, MulDiv(554, dpi, 96));
  CHECK_EQ(outer.bottom - outer.top, MulDiv(375, dpi, 96));

  HWND pane = FindWindowExA(window, nullptr, "EDIT", nullptr);
  CHECK(pane != nullptr);
  auto font = reinterpret_cast<HFONT>(SendMessageA(pane, WM_GETFONT, 0, 0));
  CHECK(font != nullptr);
  LOGFONTA asked{};
  CHECK(GetObjectA(font, sizeof asked, &asked) == sizeof asked);
  CHECK_EQ(std::string(asked.lfFaceName), std::string("Verdana"));
  CHECK_EQ(asked.lfHeight, -MulDiv(8, dpi, 72));
  // GDI weighs a pitch above the face name: a fixed pitch would bring Courier New instead of Verdana.
  CHECK((asked.lfPitchAndFamily & 3) != FIXED_PITCH);

  // What the font maps to on this system: Verdana where it is installed, and a proportional face in any case.
  HDC dc = GetDC(pane);
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  if (FaceInstalled(dc, "Verdana")) {
    CHECK_EQ(std::string(face), std::string("Verdana"));
  } else {
    std::printf("Verdana is not installed; the log pane shows %s\n", face);
  }
  CHECK((metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0);  // set for a variable pitch, despite its name
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
}
