#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/component.h"
#include "window/components.h"

namespace w32 {

// The planner's window: modeless, owned by the form, sized to its tables and
// beside it where the screen has room, never over it nor over the other
// channel's planner. Over the tabs, the link's two ends (lists and boxes)
// and a note of what the grades assume. A tab control with the two tables
// as report-view lists, each under a note that says why the numbers are not
// graded (hidden when they are), and a third page, "诊断": a box for the
// rate seen and the reading of it. The rates table under captions that span its column
// runs, the crystals' row headers in a list of their own that stays put as
// the cells scroll sideways. The arrow keys move the current cell,
// double-click or Return picks it, Ctrl+C copies the selected rows, Escape
// closes the window. Once closed, gone runs, and the object may be deleted
// after the message in hand.
class PlannerView : public ui::PlannerView, public MessageTarget {
 public:
  PlannerView(HWND owner, const std::string& title, std::function<void(PlannerView&)> gone);
  ~PlannerView() override;
  PlannerView(const PlannerView&) = delete;
  PlannerView& operator=(const PlannerView&) = delete;

  void Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
            const std::array<bool, 2>& changed) override;
  void ShowLink(const ui::PlannerLinkControls& controls) override;
  void ShowDiagnosis(const ui::PlannerDiagnosis& page) override;
  void BringToFront() override;
  void Close() override;

  bool PreTranslate(const MSG& message) override;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT ListMessage(int table, HWND list, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT RowHeaderMessage(int table, HWND list, UINT message, WPARAM wParam, LPARAM lParam);
  bool Notified(const NMHDR& header, LRESULT& result);
  int TableOf(HWND window) const;
  // The row and column of a list's cell at a point of the list; -1 where none.
  static std::pair<int, int> CellAt(HWND list, POINT at);
  std::wstring* CellTip(int table);
  // The page shown, 0 or 1 a table's, kDiagnosisPage the "诊断" one.
  int Page() const;
  void ShowPage(int page);
  // The user turns to a page: the owner hears of it, then it is shown.
  void TurnTo(int page);
  // The control that takes the keys on a page.
  HWND PageFocus(int page) const;
  void Layout();
  // The link controls' rows and their note, at a client width: their height.
  int LinkHeight(int clientWidth) const;
  void PlaceLink(int clientWidth);
  // The link controls' six columns in the client area, captions and
  // controls in turn; the client width they take, margins included.
  int LinkColumns(int (&left)[6], int (&columns)[6]) const;
  void LinkChanged();
  void Command(HWND control, int code);
  // The window's outer size for a page, its tables whole where the screen
  // has room, the link controls above.
  SIZE WantedSize(int page) const;
  // To the page shown: placed beside the owner the first time, else within
  // the room on the side it is on.
  void FitToContent(bool place);
  // The current cell in view, its row headers level with its rows.
  void ShowCurrent(int table);
  void SyncRowHeaders(int table);
  void MoveColumn(int table, int by);
  void CurrentChanged(int table);
  void PlaceSpanCaptions();
  void ApplyDpi();
  void Pick(int table, int row, int column);
  void CopyRows(int table);
  // Tells the owner once, however the window went.
  void NotifyClosed();

  HWND owner_;
  HWND window_ = nullptr, tabs_ = nullptr;
  std::array<HWND, 2> lists_{}, notes_{}, rowHeaders_{};
  // The link's ends: this end's clock, its tolerance; the other end, its
  // rate and tolerance; the reset; their captions; the note under them.
  HWND clockSource_ = nullptr, clockTolerance_ = nullptr, otherEnd_ = nullptr, peerRate_ = nullptr,
       peerTolerance_ = nullptr, resetLink_ = nullptr, linkNote_ = nullptr;
  std::array<HWND, 5> linkCaptions_{};
  // "诊断": the seen rate's caption and box, the reading.
  HWND seenCaption_ = nullptr, seen_ = nullptr, diagnosis_ = nullptr;
  ui::PlannerLinkControls link_;
  bool linkShown_ = false;
  bool setting_ = false;  // texts set by the view, not typed
  std::vector<HWND> spanCaptions_;
  HWND tip_ = nullptr;  // the cells' tooltips
  std::array<std::pair<int, int>, 2> tipCell_{{{-1, -1}, {-1, -1}}};
  std::wstring tipText_;
  std::array<ui::PlannerTable, 2> tables_;
  std::array<int, 2> currentColumn_{};
  bool filling_ = false;
  int dpi_;
  bool placed_ = false;
  std::function<void(PlannerView&)> gone_;
  std::array<SubclassHandler, 2> listMessages_, rowHeaderMessages_;
};

}  // namespace w32
