// The contract's cases on the Win32 controls, in the program's own message
// loop: a user's input is posted as Windows posts it (the mouse's buttons,
// the keys, the characters an input method commits), and what a control
// draws is asked of it as Windows asks (WM_CTLCOLORSTATIC, WM_DRAWITEM,
// WM_GETFONT, WM_SETCURSOR). Windows delivers no input to a disabled window,
// so none is posted to one. Run on a desktop (Wine on Xvfb): the pointer is
// moved where the mouse goes.

#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/application.h"
#include "platform/win32/buttons.h"
#include "platform/win32/combo_box.h"
#include "platform/win32/component.h"
#include "platform/win32/edits.h"
#include "platform/win32/form_window.h"
#include "platform/win32/label.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"
#include "tests/contract/controls_cases.h"
#include "tests/contract/form_cases.h"

namespace {

// How long the window system may take before an awaited effect counts as
// never coming.
constexpr DWORD kPatience = 60000;

w32::Application& App() {
  static w32::Application application;
  return application;
}

// Every message that is waiting, through the program's own loop (its keys'
// pre-translation, its deferred tasks), until none is left.
void Pump() {
  PostQuitMessage(0);
  App().Run();
}

bool WaitFor(const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (condition()) return true;
    if (GetTickCount() - start > kPatience) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

HWND Handle(ui::Control& control) {
  if (auto* c = dynamic_cast<w32::Component<ui::CheckBox>*>(&control)) return c->Handle();
  if (auto* c = dynamic_cast<w32::Component<ui::ComboBox>*>(&control)) return c->Handle();
  if (auto* c = dynamic_cast<w32::Component<ui::Button>*>(&control)) return c->Handle();
  if (auto* c = dynamic_cast<w32::Component<ui::Label>*>(&control)) return c->Handle();
  if (auto* c = dynamic_cast<w32::Component<ui::LabeledEdit>*>(&control)) return c->Handle();
  if (auto* c = dynamic_cast<w32::Component<ui::Memo>*>(&control)) return c->Handle();
  if (auto* c = dynamic_cast<w32::Component<ui::GroupBox>*>(&control)) return c->Handle();
  ADD_FAILURE() << "a control of no known kind";
  return nullptr;
}
HWND Handle(ui::Form& form) { return dynamic_cast<w32::FormWindow&>(form).Handle(); }

HWND EditOf(ui::ComboBox& combo) {
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  GetComboBoxInfo(Handle(combo), &parts);
  return parts.hwndItem;
}

int DpiOfWindow(HWND window) { return int(GetDpiForWindow(window)); }
int Unscaled(int pixels, HWND window) { return MulDiv(pixels, 96, DpiOfWindow(window)); }

ui::Color U(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// Posts input as the window system does: to an enabled window only.
void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (!IsWindowEnabled(window)) return;
  PostMessageW(window, message, wParam, lParam);
}

POINT Centre(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return {client.right / 2, client.bottom / 2};
}

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

contract::Font FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(HGDIOBJ(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return {font.lfWeight >= FW_BOLD, font.lfUnderline != 0};
}

// A memory device context the size of a window, for a control to draw on.
class Canvas {
 public:
  explicit Canvas(HWND window) : dc_(CreateCompatibleDC(nullptr)) {
    RECT client;
    GetClientRect(window, &client);
    HDC screen = GetDC(nullptr);
    bitmap_ =
        CreateCompatibleBitmap(screen, std::max(1L, client.right), std::max(1L, client.bottom));
    ReleaseDC(nullptr, screen);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// The messages of the error boxes that came up, each closed with OK.
std::vector<std::string>& SeenBoxes() {
  static std::vector<std::string> seen;
  return seen;
}
BOOL CALLBACK CloseBox(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring_view(name) != L"#32770" || !IsWindowVisible(window) ||
      GetPropW(window, L"contract.closing"))
    return TRUE;
  SetPropW(window, L"contract.closing", HANDLE(1));
  SeenBoxes().push_back(w32::Utf8(w32::WindowText(GetDlgItem(window, 0xFFFF))));
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}
void CALLBACK CloseBoxes(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

// Win32's components; a web address is recorded, never opened: no browser
// starts from a test.
struct TestToolkit : w32::Toolkit {
  std::vector<std::string> Opened;
  void OpenWebAddress(const std::string& address) override { Opened.push_back(address); }
};

class Win32Driver : public contract::Driver {
 public:
  Win32Driver() {
    App();
    Pump();  // what an earlier test's windows left, their quit message too
    auto made = std::make_unique<TestToolkit>();
    toolkit_ = made.get();
    Use(std::move(made));
  }

  void Show(ui::Form& form) override {
    form.Show();
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Handle(form)) != FALSE; }));
  }
  void Hide(ui::Form& form) override {
    ShowWindow(Handle(form), SW_MINIMIZE);
    Pump();
  }
  std::vector<std::string> BoxesDuring(const std::function<void()>& action) override {
    Pump();
    const std::size_t before = SeenBoxes().size();
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, CloseBoxes);
    action();
    Pump();
    KillTimer(nullptr, timer);
    return {SeenBoxes().begin() + std::ptrdiff_t(before), SeenBoxes().end()};
  }
  std::vector<std::string> OpenedAddresses() override { return toolkit_->Opened; }
  // What Windows sends every top-level window when the user changes the
  // regional settings.
  void RegionalSettingsChanged() override {
    for (HWND window : Forms()) SendMessageW(window, WM_SETTINGCHANGE, 0, LPARAM(L"intl"));
    Pump();
  }

  int OuterWidth(ui::Form& form) override {
    RECT outer;
    GetWindowRect(Handle(form), &outer);
    return Unscaled(outer.right - outer.left, Handle(form));
  }
  int ClientWidth(ui::Form& form) override {
    RECT client;
    GetClientRect(Handle(form), &client);
    return Unscaled(client.right, Handle(form));
  }
  int ClientHeight(ui::Form& form) override {
    RECT client;
    GetClientRect(Handle(form), &client);
    return Unscaled(client.bottom, Handle(form));
  }
  ui::Rect Placed(ui::Control& control) override {
    const HWND window = Handle(control);
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return {Unscaled(r.left, window), Unscaled(r.top, window), Unscaled(r.right - r.left, window),
            Unscaled(r.bottom - r.top, window)};
  }
  const ui::Container* ParentOf(ui::Control& control) override {
    return dynamic_cast<const ui::Container*>(w32::TargetOf(GetParent(Handle(control))));
  }
  // Tab pressed on the focused control, as often as among has controls.
  std::vector<ui::Control*> TabOrder(ui::Form& form,
                                     const std::vector<ui::Control*>& among) override {
    Activate(form);
    dynamic_cast<w32::Focusable&>(*among.front()).TakeFocus();
    std::vector<ui::Control*> order{FocusedOf(among)};
    for (std::size_t i = 1; i < among.size(); ++i) {
      Post(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
      Post(GetFocus(), WM_KEYUP, VK_TAB, 0xC00F0001);
      Pump();
      order.push_back(FocusedOf(among));
    }
    return order;
  }
  ui::Control* Focused(ui::Form& form, const std::vector<ui::Control*>& among) override {
    Activate(form);
    EXPECT_TRUE(WaitFor([&] { return FocusedOf(among) != nullptr; }));
    return FocusedOf(among);
  }

  void Click(ui::CheckBox& box) override {
    const HWND window = Handle(box);
    const POINT on{6, Centre(window).y};  // the box itself
    Post(window, WM_LBUTTONDOWN, MK_LBUTTON, At(on));
    Post(window, WM_LBUTTONUP, 0, At(on));
    Pump();
  }
  // The list opened, the arrow keys to the item, and Return.
  void Pick(ui::ComboBox& combo, int index) override {
    const HWND window = Handle(combo), edit = EditOf(combo);
    if (!IsWindowEnabled(window)) return;
    dynamic_cast<w32::Focusable&>(combo).TakeFocus();
    SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    const int from = int(SendMessageW(window, CB_GETCURSEL, 0, 0));
    const int steps = from < 0 ? index + 1 : index - from;
    for (int i = 0; i < std::abs(steps); ++i) Key(edit, steps > 0 ? VK_DOWN : VK_UP);
    Key(edit, VK_RETURN);
    Pump();
  }
  void TypeOver(ui::ComboBox& combo, const std::string& keys) override {
    const HWND edit = EditOf(combo);
    Post(edit, WM_CHAR, 1, 0);  // Ctrl+A
    Pump();
    for (const wchar_t key : w32::Wide(keys)) {
      Post(edit, WM_CHAR, key, 0);
      Pump();
    }
  }
  void Paste(ui::ComboBox& combo, const std::string& text) override {
    const std::wstring wide = w32::Wide(text);
    EXPECT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(copy)));
    GlobalUnlock(copy);
    SetClipboardData(CF_UNICODETEXT, copy);
    CloseClipboard();
    const HWND edit = EditOf(combo);
    Post(edit, WM_CHAR, 1, 0);     // Ctrl+A
    Post(edit, WM_CHAR, 0x16, 0);  // Ctrl+V
    Pump();
  }
  std::string SelectedText(ui::ComboBox& combo) override {
    const HWND edit = EditOf(combo);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return w32::Utf8(w32::WindowText(edit).substr(start, end - start));
  }
  // The tip of the tooltip control that has the box for a tool.
  std::string ToolTip(ui::ComboBox& combo) override {
    std::string found;
    struct Search {
      HWND box;
      std::string* text;
    } search{Handle(combo), &found};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(lParam);
          wchar_t name[32] = {};
          GetClassNameW(window, name, 32);
          if (std::wstring_view(name) != TOOLTIPS_CLASSW) return TRUE;
          std::wstring text(8192, L'\0');
          TTTOOLINFOW tool{};
          tool.cbSize = sizeof tool;
          tool.hwnd = s.box;
          tool.uId = UINT_PTR(s.box);
          tool.lpszText = text.data();
          if (!SendMessageW(window, TTM_GETTOOLINFOW, 0, LPARAM(&tool))) return TRUE;
          tool.lpszText = text.data();
          SendMessageW(window, TTM_GETTEXTW, text.size(), LPARAM(&tool));
          std::string tip = w32::Utf8(text.c_str());
          std::erase(tip, '\r');
          *s.text = tip;
          return FALSE;
        },
        LPARAM(&search));
    return found;
  }
  // The pointer moved onto the label, at a point of its own each time.
  void MoveMouse(ui::Label& label, int moves) override {
    const HWND window = Handle(label);
    for (int i = 0; i < moves; ++i) {
      POINT at{2 + i % 50, Centre(window).y};
      POINT onScreen = at;
      ClientToScreen(window, &onScreen);
      SetCursorPos(onScreen.x, onScreen.y);
      Post(window, WM_MOUSEMOVE, 0, At(at));
      Pump();
    }
  }
  // The pointer moved off it, onto the form, and the leave the window
  // system sends: Wine sends none for a move it did not see from the mouse.
  void Leave(ui::Label& label) override {
    const HWND window = Handle(label);
    POINT corner{1, 1};
    ClientToScreen(GetAncestor(window, GA_ROOT), &corner);
    SetCursorPos(corner.x, corner.y);
    PostMessageW(window, WM_MOUSELEAVE, 0, 0);
    Pump();
  }
  void Click(ui::Label& label) override {
    const HWND window = Handle(label);
    const POINT at{4, Centre(window).y};
    Post(window, WM_LBUTTONDOWN, MK_LBUTTON, At(at));
    Post(window, WM_LBUTTONUP, 0, At(at));
    Pump();
  }
  void PressMouse(ui::Button& button, contract::MouseButton which) override {
    const UINT down = which == contract::MouseButton::Left    ? WM_LBUTTONDOWN
                      : which == contract::MouseButton::Right ? WM_RBUTTONDOWN
                                                              : WM_MBUTTONDOWN;
    const WPARAM held = which == contract::MouseButton::Left    ? MK_LBUTTON
                        : which == contract::MouseButton::Right ? MK_RBUTTON
                                                                : MK_MBUTTON;
    Post(Handle(button), down, held, At(Centre(Handle(button))));
    Pump();
  }
  void ReleaseMouse(ui::Button& button, contract::MouseButton which) override {
    const UINT up = which == contract::MouseButton::Left    ? WM_LBUTTONUP
                    : which == contract::MouseButton::Right ? WM_RBUTTONUP
                                                            : WM_MBUTTONUP;
    Post(Handle(button), up, 0, At(Centre(Handle(button))));
    Pump();
  }
  void Click(ui::Button& button) override {
    PressMouse(button, contract::MouseButton::Left);
    ReleaseMouse(button, contract::MouseButton::Left);
  }
  void Press(ui::Button& button, contract::Key key) override {
    const HWND window = Handle(button);
    SetFocus(window);
    Pump();
    if (key == contract::Key::Space) {
      Key(window, VK_SPACE);
    } else {
      // The keypad's Enter is Return with the extended-key flag.
      Key(window, VK_RETURN, key == contract::Key::Enter);
    }
    Pump();
  }

  contract::Font FontOf(ui::Label& label) override { return ::FontOf(Handle(label)); }
  contract::Font FontOf(ui::Button& button) override { return ::FontOf(Handle(button)); }
  // The colour the parent's WM_CTLCOLORSTATIC gives the label's text.
  ui::Color TextColor(ui::Label& label) override {
    const HWND window = Handle(label);
    const Canvas canvas(window);
    SendMessageW(GetParent(window), WM_CTLCOLORSTATIC, WPARAM(canvas.Dc()), LPARAM(window));
    return U(GetTextColor(canvas.Dc()));
  }
  // The colour the button draws its caption in, drawn on a canvas.
  ui::Color TextColor(ui::Button& button) override {
    const HWND window = Handle(button);
    const Canvas canvas(window);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(window));
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = window;
    item.hDC = canvas.Dc();
    GetClientRect(window, &item.rcItem);
    const LRESULT state = SendMessageW(window, BM_GETSTATE, 0, 0);
    if (state & BST_PUSHED) item.itemState |= ODS_SELECTED;
    if (!IsWindowEnabled(window)) item.itemState |= ODS_DISABLED;
    SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID, LPARAM(&item));
    return U(GetTextColor(canvas.Dc()));
  }
  ui::Color DesktopTextColor(ui::Label&) override { return U(GetSysColor(COLOR_WINDOWTEXT)); }
  ui::Color DesktopTextColor(ui::Button&) override { return U(GetSysColor(COLOR_BTNTEXT)); }
  // What the label sets when Windows asks it over its client area.
  ui::Cursor CursorOf(ui::Label& label) override {
    const HWND window = Handle(label);
    SetCursor(nullptr);
    SendMessageW(window, WM_SETCURSOR, WPARAM(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == LoadCursorW(nullptr, IDC_HAND) ? ui::Cursor::PointingHand
                                                         : ui::Cursor::Arrow;
  }

 private:
  // A key pressed and released on window, as the keyboard posts it.
  static void Key(HWND window, UINT key, bool extended = false) {
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    const LPARAM flags = LPARAM(1 | (scan << 16) | (extended ? 1 << 24 : 0));
    Post(window, WM_KEYDOWN, key, flags);
    Post(window, WM_KEYUP, key, flags | LPARAM(0xC0000000));
    Pump();
  }
  void Activate(ui::Form& form) {
    SetForegroundWindow(Handle(form));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == Handle(form); }));
  }
  static ui::Control* FocusedOf(const std::vector<ui::Control*>& among) {
    const HWND focus = GetFocus();
    for (ui::Control* control : among)
      if (dynamic_cast<w32::Focusable&>(*control).HoldsFocus(focus)) return control;
    return nullptr;
  }
  std::vector<HWND> Forms() {
    std::vector<HWND> forms;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
          if (dynamic_cast<w32::FormWindow*>(w32::TargetOf(window)))
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
          return TRUE;
        },
        LPARAM(&forms));
    return forms;
  }

  TestToolkit* toolkit_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, CheckBoxContract, Win32Driver);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, ComboBoxContract, Win32Driver);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FormContract, Win32Driver);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FeedbackContract, Win32Driver);
}  // namespace contract
