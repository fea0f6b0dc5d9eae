#include "platform/win32/fonts.h"

#include <map>
#include <tuple>

namespace w32 {

namespace {

constexpr int kDesignPixels = 11;

int CALLBACK CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 0;  // one is enough
}

bool Installed(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  HDC screen = GetDC(nullptr);
  int count = 0;
  EnumFontFamiliesExW(screen, &wanted, CountFamily, reinterpret_cast<LPARAM>(&count), 0);
  ReleaseDC(nullptr, screen);
  return count > 0;
}

std::wstring ChooseFace() {
  for (const wchar_t* face : {L"Microsoft YaHei", L"SimSun"})
    if (Installed(face)) return face;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return metrics.lfMessageFont.lfFaceName;
  return L"Segoe UI";
}

}  // namespace

int DpiOf(HWND window) {
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  return dpi ? int(dpi) : int(GetDpiForSystem());
}

const std::wstring& DesignFace() {
  static const std::wstring face = ChooseFace();
  return face;
}

HFONT DesignFont(int dpi, bool bold, bool underline) {
  static std::map<std::tuple<int, bool, bool>, HFONT> fonts;
  HFONT& font = fonts[{dpi, bold, underline}];
  if (!font) {
    LOGFONTW look{};
    look.lfHeight = -Scale(kDesignPixels, dpi);  // the em, not the cell
    look.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    look.lfUnderline = underline;
    look.lfCharSet = DEFAULT_CHARSET;
    look.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(look.lfFaceName, DesignFace().c_str(), LF_FACESIZE - 1);
    font = CreateFontIndirectW(&look);
  }
  return font;
}

}  // namespace w32
