#include "platform/win32/edits.h"

#include "platform/win32/text.h"

namespace w32 {

namespace {

constexpr int kCaptionWidth = 31, kCaptionHeight = 13, kCaptionGap = 3;

LRESULT SelectAllOnCtrlA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam == 1) {
    SendMessageW(window, EM_SETSEL, 0, -1);
    return 0;
  }
  return PassOn(window, message, wParam, lParam);
}

}  // namespace

LabeledEdit::LabeledEdit(Host& parent, const std::string& caption, const ui::Rect& bounds)
    : Component(bounds) {
  Own(NewChild(parent, L"EDIT", L"", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
               bounds));
  caption_ = NewChild(
      parent, L"STATIC", Wide(caption), SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
      {bounds.Left, bounds.Top - kCaptionHeight - kCaptionGap, kCaptionWidth, kCaptionHeight});
  messages_ = SelectAllOnCtrlA;
  Subclass(handle_, &messages_);
}

std::string LabeledEdit::Text() const { return Utf8(WindowText(handle_)); }

void LabeledEdit::SetText(const std::string& text) { SetWindowTextW(handle_, Wide(text).c_str()); }

void LabeledEdit::TakeFocus() {
  SetFocus(handle_);
  SendMessageW(handle_, EM_SETSEL, 0, -1);
}

void LabeledEdit::ApplyDpi(int dpi) {
  SendMessageW(caption_, WM_SETFONT, WPARAM(Font(dpi)), TRUE);
  Component::ApplyDpi(dpi);
}

void LabeledEdit::Place(int dpi) {
  Component::Place(dpi);
  PlaceScaled(
      caption_,
      {bounds_.Left, bounds_.Top - kCaptionHeight - kCaptionGap, kCaptionWidth, kCaptionHeight},
      dpi);
}

Memo::Memo(Host& parent, const ui::Rect& bounds) : Component(bounds) {
  // Made without WS_HSCROLL, so that it wraps; the bar is shown afterwards,
  // as the design has it.
  Own(NewChild(parent, L"EDIT", L"",
               ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
               WS_EX_CLIENTEDGE, bounds));
  ShowScrollBar(handle_, SB_HORZ, TRUE);
  EnableScrollBar(handle_, SB_HORZ, ESB_DISABLE_BOTH);
  messages_ = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Message(window, message, wParam, lParam);
  };
  Subclass(handle_, &messages_);
}

void Memo::ClearLines() {
  text_.clear();
  SetWindowTextW(handle_, L"");
  lines_ = 0;
}

// The whole text anew, so that the pane stays at its first line.
void Memo::AddLine(const std::string& line) {
  if (lines_ > 0) text_ += L"\r\n";
  text_ += Wide(line);
  SetWindowTextW(handle_, text_.c_str());
  ++lines_;
}

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  if (lines_ == 0) return lines;
  const std::wstring text = WindowText(handle_);
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find(L"\r\n", from);
    lines.push_back(Utf8(std::wstring_view(text).substr(from, end - from)));
    if (end == std::wstring::npos) break;
    from = end + 2;
  }
  return lines;
}

ui::MenuItem& Memo::AddMenuItem(const std::string& caption, const std::string& shortcut) {
  return *menu_.emplace_back(std::make_unique<MenuItem>(caption, shortcut));
}

bool Memo::PreTranslate(const MSG& message) {
  if (message.hwnd != handle_) return false;
  for (const auto& item : menu_)
    if (item->IsShortcut(message)) {
      item->Trigger(handle_);
      return true;  // nothing else of the key: no copy of the selection
    }
  return false;
}

LRESULT Memo::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CONTEXTMENU:
      ShowEditMenu(window, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}, menu_);
      return 0;
    case WM_GETDLGCODE:
      // Tab moves on, as the form's tab order has it.
      return PassOn(window, message, wParam, lParam) & ~DLGC_WANTTAB;
  }
  return SelectAllOnCtrlA(window, message, wParam, lParam);
}

}  // namespace w32
