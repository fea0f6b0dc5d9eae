#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/number_text.h"

// The kinds of component the window is written against, with the settings
// and events it uses. A platform (Qt, Win32, headless for tests) implements
// them; the window never sees which. Texts are UTF-8.
//
// Event rules every platform keeps: a handler runs for what the user does
// and for a tick changed in code; never for an item or a text chosen in code,
// nor for enabling. Every handler runs through the application's dispatch,
// which shows a failure that leaves it in the error box and carries on. A
// handler may be left empty.
namespace ui {

struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  std::uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kBlue{0, 0, 0xFF};
inline constexpr Color kWhite{0xFF, 0xFF, 0xFF};

enum class Cursor { Arrow, PointingHand };

class Control {
 public:
  virtual ~Control() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // In the parent's client coordinates.
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual Rect Bounds() const = 0;
  // What a screen reader says of the control: its name (a control with a
  // caption of its own is named by it already) and a longer description.
  virtual void SetAccessibleName(const std::string& name) = 0;
  virtual void SetAccessibleDescription(const std::string& description) = 0;
  void SetLeft(int left) {
    Rect bounds = Bounds();
    bounds.Left = left;
    SetBounds(bounds);
  }
};

// What controls are placed on: the form or a panel.
class Container {
 public:
  virtual ~Container() = default;
};

class GroupBox : public Control, public Container {};

// Text at the top left of its rectangle; never takes the focus.
class Label : public Control {
 public:
  std::function<void()> OnClick;       // left button pressed and released over it
  std::function<void()> OnMouseMove;   // every pointer movement over it
  std::function<void()> OnMouseLeave;  // the pointer left it

  virtual void SetBold(bool bold) = 0;
  virtual void SetUnderline(bool underline) = 0;
  virtual void SetFontColor(Color color) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
};

class Button : public Control {
 public:
  std::function<void()> OnClick;      // mouse, or Space, Return or Enter while focused
  std::function<void()> OnMouseDown;  // a mouse button pressed on it
  std::function<void()> OnMouseUp;    // that button released

  virtual void SetBold(bool bold) = 0;
  virtual void SetFontColor(Color color) = 0;
};

// OnClick gets the new tick and runs whenever the tick really changes: a
// user's click, a key, or SetChecked from code, enabled or not.
class CheckBox : public Control {
 public:
  std::function<void(bool checked)> OnClick;

  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
  // Runs OnClick as if the tick had changed; the tick stays as it is.
  virtual void RunClickHandler() = 0;
};

// An item of a control's context menu, after the platform's own items.
class MenuItem {
 public:
  virtual ~MenuItem() = default;
  std::function<void()> OnClick;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

// Editable drop-down list, 8 items visible. OnChange gets the new text and
// runs after the user picks an item and after every edit of the text by the
// user. Typing completes to the first item that begins with the typed text
// (any case): the item's full text is shown with the completed part
// selected, and counts as picking that item.
class ComboBox : public Control {
 public:
  std::function<void(const std::string& text)> OnChange;
  // The desktop's theme changed FieldColor.
  std::function<void()> OnFieldColorChange;

  virtual std::vector<std::string> Items() const = 0;
  // Renames an item in place: a shown item follows, a typed text stays.
  virtual void SetItemText(int index, const std::string& text) = 0;
  virtual std::string Text() const = 0;
  // The item whose text is shown, or -1 for a text that is no item.
  virtual int ItemIndex() const = 0;
  // Shows the item (-1: an empty text) without running OnChange.
  virtual void SetItemIndex(int index) = 0;
  // Shows text without running OnChange.
  virtual void SetText(const std::string& text) = 0;
  // The edit part's text colour; none: the normal one.
  virtual void SetTextColor(std::optional<Color> color) = 0;
  // The colour the edit part's text is drawn on, as the desktop's theme has it.
  virtual Color FieldColor() const = 0;
  virtual void SetToolTip(const std::string& text) = 0;
  // An item of the edit part's context menu; the control owns it. The menu
  // opens on a right-click, the Menu key and Shift+F10 alike.
  virtual MenuItem& AddMenuItem(const std::string& caption) = 0;
};

// A read-only one-line field with its caption above its left edge.
class LabeledEdit : public Control {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// Read-only text pane, filled line by line, with both scroll bars.
class Memo : public Control {
 public:
  virtual void ClearLines() = 0;
  virtual void AddLine(const std::string& line) = 0;
  virtual std::vector<std::string> Lines() const = 0;
  // An item of the pane's context menu, with a key that triggers it while the
  // pane has the focus ("Ctrl+Shift+C"); the pane owns it.
  virtual MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut) = 0;
};

// A tick every interval, counting from creation.
class Timer {
 public:
  virtual ~Timer() = default;
  std::function<void()> OnTimer;
};

// The main window: a fixed single border with system menu and minimise
// button, a client area of a fixed height.
class Form : public Container {
 public:
  // The first show, before the window is centred on the desktop.
  std::function<void()> OnShow;
  // The user's regional settings changed: their number format.
  std::function<void(const NumberFormat& format)> OnNumberFormatChange;

  // Shows the window; the first time runs OnShow, then centres it.
  virtual void Show() = 0;
  virtual std::string Title() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The outer width, frame included; the client area keeps at least
  // minClientWidth, however thick the platform's frame.
  virtual void SetOuterWidth(int outerWidth, int minClientWidth) = 0;
  // Tab order of the controls, first to last.
  virtual void SetTabOrder(const std::vector<Control*>& order) = 0;
};

// One cell of a planner table.
struct PlannerCell {
  std::string Text;
  // The verdict's look: none, orange or red tint, or grey (not graded).
  enum class Look { Plain, Marginal, Bad, NotGraded } Tint = Look::Plain;
  bool Bold = false;  // the rate or crystal the window shows
  bool RightAligned = false;
  // A symbol drawn beside the text for a grade that a colour alone would
  // hide from some eyes; empty for none.
  std::string Mark;
  // The verdict in words, for a screen reader; empty for none.
  std::string Description;
  friend bool operator==(const PlannerCell&, const PlannerCell&) = default;
};

struct PlannerTable {
  std::string Name;  // what the table lists, for a screen reader
  std::vector<std::string> Header;
  // The header texts a screen reader says: each with its column's speed.
  std::vector<std::string> AccessibleHeader;
  int MarkedHeader = -1;  // a column whose header is bold: the rate the window shows
  // A header per row that stays in view when the table scrolls sideways (the
  // crystal), with its caption over them; none when empty.
  std::vector<PlannerCell> RowHeaders;
  // What a screen reader says for each row, shown headers or not.
  std::vector<std::string> AccessibleRowHeaders;
  std::string RowHeaderCaption;
  // Captions over runs of columns ("正常速度" over three of them); empty for none.
  struct Span {
    std::string Caption;
    int FirstColumn = 0, Columns = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };
  std::vector<Span> Spans;
  std::vector<std::vector<PlannerCell>> Rows;
  // What the numbers stand on where the window cannot say it with them: why
  // they are not graded, the crystal they use; one line each, empty for none.
  std::string Note;
  int CurrentRow = -1, CurrentColumn = 0;
  friend bool operator==(const PlannerTable&, const PlannerTable&) = default;
};

// The choice of both ends' clocks above the planner's tables. Each list's
// first item is the default; a text box is enabled where its item takes one.
struct PlannerLinkControls {
  std::vector<std::string> ClockItems;  // this end's clock source
  int ClockIndex = 0;
  std::string ClockTolerance;  // the preset's, or the one typed
  bool ClockToleranceEditable = false;
  std::vector<std::string> PeerItems;  // the other end
  int PeerIndex = 0;
  std::string PeerRate, PeerTolerance;
  bool PeerRateEditable = false;
  bool Resettable = false;  // either end other than its first item, for "重置"
  // What the grades assume, or why a typed text is not used; empty for none.
  std::string Note;
  friend bool operator==(const PlannerLinkControls&, const PlannerLinkControls&) = default;
};

// The user's picks in those controls, all of them at once.
struct PlannerLinkPick {
  int ClockIndex = 0;
  std::string ClockTolerance;
  int PeerIndex = 0;
  std::string PeerRate, PeerTolerance;
  friend bool operator==(const PlannerLinkPick&, const PlannerLinkPick&) = default;
};

// The "诊断" page: the rate the user typed, and what it tells, line by line.
struct PlannerDiagnosis {
  std::string Seen;
  std::vector<std::string> Lines;
  friend bool operator==(const PlannerDiagnosis&, const PlannerDiagnosis&) = default;
};

// The planner's window: two tabs of tables and a "诊断" tab, under the link
// controls; non-modal, Escape closes it. It
// opens with the keyboard focus in the shown table, on its current cell; a
// platform that places its windows puts it beside its owner (PlaceBeside),
// sized to its tables' content.
class PlannerView {
 public:
  virtual ~PlannerView() = default;
  // A double-click or Return on a cell: table 0 or 1, row, column; column -1
  // for a row's header.
  std::function<void(int table, int row, int column)> OnPick;
  // The user moved a table's current cell.
  std::function<void(int table, int row, int column)> OnCurrentChange;
  // Ctrl+C on a table: the text for the clipboard of the selected rows.
  std::function<std::string(int table, const std::vector<int>& rows)> OnCopyRows;
  // A cell's tooltip, asked for when the pointer rests on it (column -1, a
  // row's header); empty for none. Built then, not with the tables.
  std::function<std::string(int table, int row, int column)> OnToolTip;
  // The window was closed; the view is gone once this returns.
  std::function<void()> OnClose;
  // The user changed a link control: every control's pick as it stands.
  std::function<void(const PlannerLinkPick& pick)> OnLinkChange;
  // The user edited the "诊断" page's rate.
  std::function<void(const std::string& seen)> OnSeenChange;
  // The user turned to another page: 0 and 1 the tables, 2 "诊断". The owner
  // may leave a table out of view as it was, and shows it anew here.
  std::function<void(int page)> OnPageChange;

  // Both tables; changed says which may differ from the last call, so a view
  // looks at those alone. The first call changes both.
  virtual void Show(const PlannerTable& rates, const PlannerTable& crystals,
                    const std::array<bool, 2>& changed) = 0;
  // The link controls, over both tables, and the "诊断" page; a text the
  // user is typing stays as it is. A view without them draws nothing.
  virtual void ShowLink(const PlannerLinkControls&) {}
  virtual void ShowDiagnosis(const PlannerDiagnosis&) {}
  virtual void BringToFront() = 0;
  virtual void Close() = 0;
};

// Makes the components and gives what the desktop offers.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  virtual std::unique_ptr<Form> NewForm(const std::string& title, int clientWidth,
                                        int clientHeight) = 0;
  // Each control belongs to its parent, which lives as long as the form.
  virtual GroupBox& NewGroupBox(Container& parent, const std::string& caption,
                                const Rect& bounds) = 0;
  virtual Label& NewLabel(Container& parent, const std::string& caption, const Rect& bounds) = 0;
  virtual Button& NewButton(Container& parent, const std::string& caption, const Rect& bounds) = 0;
  virtual CheckBox& NewCheckBox(Container& parent, const std::string& caption,
                                const Rect& bounds) = 0;
  virtual ComboBox& NewComboBox(Container& parent, const std::vector<std::string>& items,
                                const Rect& bounds) = 0;
  virtual LabeledEdit& NewLabeledEdit(Container& parent, const std::string& caption,
                                      const Rect& bounds) = 0;
  virtual Memo& NewMemo(Container& parent, const Rect& bounds) = 0;
  virtual Timer& NewTimer(Container& owner, int intervalMs) = 0;
  // The planner's window for a form's baud box, titled title.
  virtual PlannerView& NewPlannerView(Form& owner, const std::string& title) = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  // Hands a web address to the desktop's default handler; its result is not
  // examined.
  virtual void OpenWebAddress(const std::string& address) = 0;
  // The decimal symbol of the user's regional settings.
  virtual NumberFormat SystemNumberFormat() const = 0;
};

}  // namespace ui
