#include "platform/web/planner_view.h"

#include <algorithm>

#include "platform/web/form_window.h"
#include "window/planner_cell_colors.h"

namespace web {

namespace {

const std::string kText = "textContent";

void SetAttribute(val element, const std::string& name, const std::string& value) {
  element.call<void>("setAttribute", name, value);
}

}  // namespace

PlannerView::PlannerView(Application& app, ui::Toolkit& toolkit, Form& owner,
                         const std::string& title)
    : app_(app), toolkit_(toolkit) {
  window_ = Append(owner.Frame()["parentNode"], "div", "frame planner");
  SetAttribute(window_, "role", "dialog");
  SetAttribute(window_, "aria-label", title);
  val bar = Append(window_, "div", "title-bar");
  Append(bar, "span", "title-text").set(kText, title);
  val close = Append(bar, "button", "title-close");
  close.set("type", std::string("button"));
  close.set(kText, std::string("\u2715"));
  SetAttribute(close, "aria-label", "关闭");
  Listen(close, "click", [this](val) { Close(); });
  Listen(window_, "keydown", [this](val event) {
    if (event["key"].as<std::string>() != "Escape") return;
    event.call<void>("preventDefault");
    Close();
  });
  tabs_ = Append(window_, "div", "tabs");
  SetAttribute(tabs_, "role", "tablist");
  const char* const names[] = {"波特率", "晶振", "诊断"};
  for (int tab = 0; tab < 3; ++tab) {
    val button = Append(tabs_, "button", "tab");
    button.set("type", std::string("button"));
    button.set(kText, std::string(names[tab]));
    SetAttribute(button, "role", "tab");
    Listen(button, "click", [this, tab](val) { ShowTab(tab); });
    pages_[tab] = Append(window_, "div", "page");
    SetAttribute(pages_[tab], "role", "tabpanel");
  }
  for (int table = 0; table < 2; ++table) {
    Listen(pages_[table], "keydown", [this, table](val event) { KeyDown(table, event); });
    Listen(pages_[table], "dblclick", [this, table](val event) {
      val cell = event["target"].call<val>("closest", std::string("td,th[data-row]"));
      if (cell.isNull() || !OnPick) return;
      const int row = std::stoi(cell["dataset"]["row"].as<std::string>());
      const int column = std::stoi(cell["dataset"]["column"].as<std::string>());
      const auto pick = OnPick;
      app_.Dispatch([&] { pick(table, row, column); });
    });
    Listen(pages_[table], "click", [this, table](val event) {
      val cell = event["target"].call<val>("closest", std::string("td"));
      if (cell.isNull()) return;
      current_[table] = {std::stoi(cell["dataset"]["row"].as<std::string>()),
                         std::stoi(cell["dataset"]["column"].as<std::string>())};
      FocusCurrent(table);
      if (OnCurrentChange)
        app_.Dispatch([&] { OnCurrentChange(table, current_[table][0], current_[table][1]); });
    });
  }
  val label = Append(pages_[2], "label", "seen-caption");
  label.set(kText, std::string("看到的波特率"));
  seen_ = Append(label, "input", "seen");
  Listen(seen_, "input", [this](val) {
    if (OnSeenChange) {
      const std::string seen = seen_["value"].as<std::string>();
      app_.Dispatch([&] { OnSeenChange(seen); });
    }
  });
  diagnosis_ = Append(pages_[2], "div", "diagnosis");
  ShowTab(0);
}

void PlannerView::ShowTab(int tab) {
  const bool turned = tab != tab_;
  tab_ = tab;
  for (int i = 0; i < 3; ++i) {
    pages_[i].set("hidden", i != tab);
    SetAttribute(tabs_["children"][i], "aria-selected", i == tab ? "true" : "false");
  }
  // The owner may have left the page now in view as it was.
  if (turned && OnPageChange) {
    const auto change = OnPageChange;
    app_.Dispatch([&] { change(tab); });
  }
}

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
                       const std::array<bool, 2>& changed) {
  // A refill drops the focused cell: the focus goes back to the table only
  // when it was in this window, never away from the box the user types in.
  const bool focused = window_.call<bool>("contains", val::global("document")["activeElement"]);
  if (changed[0]) Fill(0, rates);
  if (changed[1]) Fill(1, crystals);
  window_.set("hidden", false);
  FocusCurrent(tab_ < 2 ? tab_ : 0, focused);
}

namespace {

// A cell's text and look; a cell drawn before loses its old look first.
void Draw(val cell, const ui::PlannerCell& data, bool drawn) {
  if (drawn) {
    cell.call<void>("removeAttribute", std::string("style"));
    cell.call<void>("removeAttribute", std::string("aria-description"));
  }
  const ui::Color field = ui::kWhite, text = ui::kBlack;
  cell.set(kText, data.Mark.empty() ? data.Text : data.Text + " " + data.Mark);
  const PlannerCellColors look = CellColors(data.Tint, text, field);
  if (look.Tinted) SetStyle(cell, "background-color", Css(look.Background));
  if (look.Tinted || !(look.Text == text)) SetStyle(cell, "color", Css(look.Text));
  if (data.Bold) SetStyle(cell, "font-weight", "bold");
  if (data.RightAligned) SetStyle(cell, "text-align", "right");
  if (!data.Description.empty()) SetAttribute(cell, "aria-description", data.Description);
}

void DrawHeader(val cell, const ui::PlannerTable& content, std::size_t column) {
  cell.set("className", std::string(int(column) == content.MarkedHeader ? "marked" : ""));
  cell.set(kText, content.Header[column]);
  if (column < content.AccessibleHeader.size())
    SetAttribute(cell, "aria-label", content.AccessibleHeader[column]);
  else
    cell.call<void>("removeAttribute", std::string("aria-label"));
}

bool SameShape(const ui::PlannerTable& a, const ui::PlannerTable& b) {
  if (a.Header.size() != b.Header.size() || a.RowHeaders.size() != b.RowHeaders.size() ||
      a.Rows.size() != b.Rows.size() || !(a.Spans == b.Spans) ||
      a.RowHeaderCaption != b.RowHeaderCaption)
    return false;
  for (std::size_t r = 0; r < a.Rows.size(); ++r)
    if (a.Rows[r].size() != b.Rows[r].size()) return false;
  return true;
}

}  // namespace

// A table of the same shape as the one shown keeps its elements: only what
// changed is set again, so the browser lays out and paints only that (a
// keystroke in the baud box changes a row or a column).
void PlannerView::Fill(int table, const ui::PlannerTable& content) {
  Grid& grid = grids_[table];
  const ui::PlannerTable& before = content_[table];
  if (!grid.built || !SameShape(before, content)) {
    Build(table, content);
  } else {
    if (before.Name != content.Name) SetAttribute(grid.table, "aria-label", content.Name);
    for (std::size_t c = 0; c < content.Header.size(); ++c) {
      const bool marked = int(c) == content.MarkedHeader;
      if (before.Header[c] != content.Header[c] || (int(c) == before.MarkedHeader) != marked ||
          (c < before.AccessibleHeader.size() ? before.AccessibleHeader[c] : std::string()) !=
              (c < content.AccessibleHeader.size() ? content.AccessibleHeader[c] : std::string()))
        DrawHeader(grid.header[c], content, c);
    }
    for (std::size_t r = 0; r < grid.rowHeaders.size(); ++r)
      if (!(before.RowHeaders[r] == content.RowHeaders[r]))
        Draw(grid.rowHeaders[r], content.RowHeaders[r], true);
    for (std::size_t r = 0; r < content.Rows.size(); ++r)
      for (std::size_t c = 0; c < content.Rows[r].size(); ++c)
        if (!(before.Rows[r][c] == content.Rows[r][c]))
          Draw(grid.cells[r][c], content.Rows[r][c], true);
    if (before.Note != content.Note) {
      if (!grid.note.isNull()) grid.note.call<void>("remove");
      grid.note = content.Note.empty() ? val::null() : Append(pages_[table], "p", "note");
      if (!content.Note.empty()) grid.note.set(kText, content.Note);
    }
  }
  content_[table] = content;
  current_[table] = {std::max(content.CurrentRow, 0), std::max(content.CurrentColumn, 0)};
}

void PlannerView::Build(int table, const ui::PlannerTable& content) {
  Grid& grid = grids_[table];
  grid = Grid{};
  grid.built = true;
  val page = pages_[table];
  page.set("innerHTML", std::string());
  grid.table = Append(page, "table", "planner-table");
  SetAttribute(grid.table, "role", "grid");
  SetAttribute(grid.table, "aria-label", content.Name);
  val head = Append(grid.table, "thead");
  const bool rowHeaders = !content.RowHeaders.empty();
  if (!content.Spans.empty()) {
    val spans = Append(head, "tr");
    if (rowHeaders) Append(spans, "th");
    int column = 0;
    for (const auto& span : content.Spans) {
      for (; column < span.FirstColumn; ++column) Append(spans, "th");
      val cell = Append(spans, "th", "span");
      cell.set("colSpan", span.Columns);
      cell.set(kText, span.Caption);
      column += span.Columns;
    }
  }
  val header = Append(head, "tr");
  if (rowHeaders) Append(header, "th").set(kText, content.RowHeaderCaption);
  for (std::size_t c = 0; c < content.Header.size(); ++c) {
    grid.header.push_back(Append(header, "th"));
    DrawHeader(grid.header.back(), content, c);
  }
  val body = Append(grid.table, "tbody");
  grid.cells.resize(content.Rows.size());
  for (std::size_t r = 0; r < content.Rows.size(); ++r) {
    val row = Append(body, "tr");
    if (rowHeaders && r < content.RowHeaders.size()) {
      val cell = Append(row, "th", "row-header");
      Draw(cell, content.RowHeaders[r], false);
      cell["dataset"].set("row", std::to_string(r));
      cell["dataset"].set("column", std::string("-1"));
      grid.rowHeaders.push_back(cell);
    }
    for (std::size_t c = 0; c < content.Rows[r].size(); ++c) {
      val cell = Append(row, "td");
      Draw(cell, content.Rows[r][c], false);
      cell["dataset"].set("row", std::to_string(r));
      cell["dataset"].set("column", std::to_string(c));
      cell.set("tabIndex", -1);
      grid.cells[r].push_back(cell);
    }
  }
  if (!content.Note.empty()) {
    grid.note = Append(page, "p", "note");
    grid.note.set(kText, content.Note);
  }
}

void PlannerView::FocusCurrent(int table, bool focus) {
  val cells = pages_[table].call<val>("querySelectorAll", std::string("td.current"));
  for (int i = 0; i < cells["length"].as<int>(); ++i)
    cells[i]["classList"].call<void>("remove", std::string("current"));
  const std::string selector = "td[data-row=\"" + std::to_string(current_[table][0]) +
                               "\"][data-column=\"" + std::to_string(current_[table][1]) + "\"]";
  val cell = pages_[table].call<val>("querySelector", selector);
  if (cell.isNull()) return;
  cell["classList"].call<void>("add", std::string("current"));
  if (focus) cell.call<void>("focus");
}

void PlannerView::KeyDown(int table, val event) {
  const std::string key = event["key"].as<std::string>();
  int& row = current_[table][0];
  int& column = current_[table][1];
  const int rows = int(content_[table].Rows.size());
  const int columns = rows ? int(content_[table].Rows[0].size()) : 0;
  if (key == "Enter") {
    event.call<void>("preventDefault");
    if (!OnPick) return;
    const auto pick = OnPick;
    const int r = row, c = column;
    app_.Dispatch([&] { pick(table, r, c); });
    return;
  }
  if (key == "c" && event["ctrlKey"].as<bool>()) {
    event.call<void>("preventDefault");
    if (OnCopyRows) toolkit_.SetClipboardText(OnCopyRows(table, {row}));
    return;
  }
  const int oldRow = row, oldColumn = column;
  if (key == "ArrowDown") row = std::min(row + 1, rows - 1);
  if (key == "ArrowUp") row = std::max(row - 1, 0);
  if (key == "ArrowRight") column = std::min(column + 1, columns - 1);
  if (key == "ArrowLeft") column = std::max(column - 1, 0);
  if (row == oldRow && column == oldColumn) return;
  event.call<void>("preventDefault");
  FocusCurrent(table);
  if (OnCurrentChange) app_.Dispatch([&] { OnCurrentChange(table, row, column); });
}

void PlannerView::ShowDiagnosis(const ui::PlannerDiagnosis& page) {
  if (Document()["activeElement"].strictlyEquals(seen_) == false) seen_.set("value", page.Seen);
  diagnosis_.set("innerHTML", std::string());
  for (const std::string& line : page.Lines) Append(diagnosis_, "p").set(kText, line);
}

void PlannerView::BringToFront() {
  if (closed_) return;
  window_.set("hidden", false);
  FocusCurrent(tab_ < 2 ? tab_ : 0);
}

void PlannerView::Close() {
  if (closed_) return;
  closed_ = true;
  window_.call<void>("remove");
  if (!OnClose) return;
  const auto closed = std::move(OnClose);
  OnClose = nullptr;
  closed();
}

}  // namespace web
