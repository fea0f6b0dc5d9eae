#include "platform/web/planner_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/web/form_window.h"
#include "window/planner_cell_colors.h"

namespace web {

namespace {

const std::string kText = "textContent";

void SetAttribute(val element, const std::string& name, const std::string& value) {
  element.call<void>("setAttribute", name, value);
}

bool Focused(val element) { return Document()["activeElement"].strictlyEquals(element); }

// The element in the link's grid, at the row and column the desktop has it.
val InGrid(val element, int row, int column) {
  SetStyle(element, "grid-row", std::to_string(row + 1));
  SetStyle(element, "grid-column", std::to_string(column + 1));
  return element;
}

// Sets what changed only; a box the user is typing in keeps its text.
void SetItems(val list, const std::vector<std::string>& items, int index) {
  val options = list["options"];
  bool same = options["length"].as<int>() == int(items.size());
  for (int i = 0; same && i < int(items.size()); ++i)
    same = options[i]["text"].as<std::string>() == items[i];
  if (!same) {
    list.set("innerHTML", std::string());
    for (const std::string& item : items) Append(list, "option").set(kText, item);
  }
  if (list["selectedIndex"].as<int>() != index) list.set("selectedIndex", index);
}

void SetEdit(val edit, const std::string& text, bool editable) {
  if (edit["disabled"].as<bool>() == editable) edit.set("disabled", !editable);
  if (!Focused(edit) && edit["value"].as<std::string>() != text) edit.set("value", text);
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
  BuildLink();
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
  // "诊断": the rate a terminal reads the device's text at, and its reading.
  val label = Append(pages_[2], "label", "seen-caption");
  label.set(kText, std::string("终端能正确读出文字时的波特率(Bps)："));
  seen_ = Append(label, "input", "seen");
  SetAttribute(seen_, "aria-label", "终端能正确读出文字时的波特率(Bps)");
  Listen(seen_, "input", [this](val) {
    if (OnSeenChange) {
      const std::string seen = seen_["value"].as<std::string>();
      app_.Dispatch([&] { OnSeenChange(seen); });
    }
  });
  diagnosis_ = Append(pages_[2], "div", "diagnosis");
  ShowTab(0);
}

void PlannerView::BuildLink() {
  // The link's two ends, over every tab, in the desktop's grid.
  val link = Append(window_, "div", "link");
  const auto caption = [&link](const char* text, int row, int column) {
    InGrid(Append(link, "span", "link-caption"), row, column).set(kText, std::string(text));
  };
  const auto list = [&link](const char* name, int row, int column) {
    val element = InGrid(Append(link, "select", "link-list"), row, column);
    SetAttribute(element, "aria-label", name);
    return element;
  };
  const auto edit = [&link](const char* name, int row, int column) {
    val element = InGrid(Append(link, "input", "link-edit"), row, column);
    element.set("type", std::string("text"));
    element.set("spellcheck", false);
    element.set("autocomplete", std::string("off"));
    SetAttribute(element, "aria-label", name);
    return element;
  };
  caption("本端时钟", 0, 0);
  clockSource_ = list("本端时钟源", 0, 1);
  caption("误差", 0, 2);
  clockTolerance_ = edit("本端时钟误差", 0, 3);
  resetLink_ = InGrid(Append(link, "button", "link-reset"), 0, 5);
  resetLink_.set("type", std::string("button"));
  resetLink_.set(kText, std::string("重置"));
  SetAttribute(resetLink_, "aria-description", "对端恢复为未知，按单端判断");
  caption("对端", 1, 0);
  otherEnd_ = list("对端", 1, 1);
  caption("误差", 1, 2);
  peerTolerance_ = edit("对端误差", 1, 3);
  caption("波特率", 1, 4);
  peerRate_ = edit("对端波特率(Bps)", 1, 5);
  linkNote_ = Append(window_, "p", "link-note");
  linkNote_.set("hidden", true);

  for (val choice : {clockSource_, otherEnd_})
    Listen(choice, "change", [this](val) { LinkChanged(); });
  for (val typed : {clockTolerance_, peerRate_, peerTolerance_})
    Listen(typed, "input", [this](val) { LinkChanged(); });
  Listen(resetLink_, "click", [this](val) {
    clockSource_.set("selectedIndex", 0);
    otherEnd_.set("selectedIndex", 0);
    LinkChanged();
  });
}

void PlannerView::ShowLink(const ui::PlannerLinkControls& controls) {
  if (linkShown_ && controls == link_) return;
  linkShown_ = true;
  link_ = controls;
  SetItems(clockSource_, controls.ClockItems, controls.ClockIndex);
  SetItems(otherEnd_, controls.PeerItems, controls.PeerIndex);
  SetEdit(clockTolerance_, controls.ClockTolerance, controls.ClockToleranceEditable);
  SetEdit(peerRate_, controls.PeerRate, controls.PeerRateEditable);
  SetEdit(peerTolerance_, controls.PeerTolerance, controls.PeerRateEditable);
  resetLink_.set("disabled", !controls.Resettable);
  linkNote_.set(kText, controls.Note);
  linkNote_.set("hidden", controls.Note.empty());
}

void PlannerView::LinkChanged() {
  if (!OnLinkChange) return;
  const ui::PlannerLinkPick pick{
      clockSource_["selectedIndex"].as<int>(), clockTolerance_["value"].as<std::string>(),
      otherEnd_["selectedIndex"].as<int>(), peerRate_["value"].as<std::string>(),
      peerTolerance_["value"].as<std::string>()};
  const auto change = OnLinkChange;
  app_.Dispatch([&] { change(pick); });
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
  if (tab < 2 && tab_ == tab) MarkCurrent(tab, false);
}

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
                       const std::array<bool, 2>& changed) {
  const ui::PlannerTable* tables[] = {&rates, &crystals};
  for (int t = 0; t < 2; ++t) {
    if (!changed[t]) continue;
    // A refill keeps the focus where it was: back to the current cell only
    // when it was in this table, never away from a box the user types in.
    const bool focused = pages_[t].call<bool>("contains", Document()["activeElement"]);
    Fill(t, *tables[t]);
    if (t == tab_) MarkCurrent(t, focused);
  }
  window_.set("hidden", false);
}

namespace {

std::string CellText(const ui::PlannerCell& data) {
  return data.Mark.empty() ? data.Text : data.Text + " " + data.Mark;
}

// A cell's look as its inline style.
std::string CellStyle(const ui::PlannerCell& data) {
  const ui::Color field = ui::kWhite, text = ui::kBlack;
  const PlannerCellColors look = CellColors(data.Tint, text, field);
  std::string style;
  if (look.Tinted) style += "background-color: " + Css(look.Background) + "; ";
  if (look.Tinted || !(look.Text == text)) style += "color: " + Css(look.Text) + "; ";
  if (data.Bold) style += "font-weight: bold; ";
  if (data.RightAligned) style += "text-align: right; ";
  return style;
}

// Text for HTML, in an element or an attribute's quotes.
void AppendEscaped(std::string& html, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      default:
        html += c;
    }
  }
}

void AppendAttribute(std::string& html, const char* name, const std::string& value) {
  html += ' ';
  html += name;
  html += "=\"";
  AppendEscaped(html, value);
  html += '"';
}

// A cell's element: its tag, its look, where it is.
void AppendCell(std::string& html, const char* tag, const char* classes,
                const ui::PlannerCell& data, std::size_t row, int column) {
  html += '<';
  html += tag;
  if (*classes) AppendAttribute(html, "class", classes);
  const std::string style = CellStyle(data);
  if (!style.empty()) AppendAttribute(html, "style", style);
  if (!data.Description.empty()) AppendAttribute(html, "aria-description", data.Description);
  AppendAttribute(html, "data-row", std::to_string(row));
  AppendAttribute(html, "data-column", std::to_string(column));
  if (column >= 0) html += " tabindex=\"-1\"";
  html += '>';
  AppendEscaped(html, CellText(data));
  html += "</";
  html += tag;
  html += '>';
}

// A cell drawn again with its new text and look: only the parts that
// changed since it was drawn as before.
void Draw(val cell, const ui::PlannerCell& before, const ui::PlannerCell& data) {
  if (const std::string text = CellText(data); text != CellText(before)) cell.set(kText, text);
  if (const std::string style = CellStyle(data); style != CellStyle(before))
    cell["style"].set("cssText", style);
  if (data.Description == before.Description) return;
  if (data.Description.empty())
    cell.call<void>("removeAttribute", std::string("aria-description"));
  else
    SetAttribute(cell, "aria-description", data.Description);
}

// A column header's HTML.
void AppendHeader(std::string& html, const ui::PlannerTable& content, std::size_t c) {
  html += "<th";
  if (int(c) == content.MarkedHeader) html += " class=\"marked\"";
  if (c < content.AccessibleHeader.size())
    AppendAttribute(html, "aria-label", content.AccessibleHeader[c]);
  html += '>';
  AppendEscaped(html, content.Header[c]);
  html += "</th>";
}

// A body row's HTML: its row header, then its cells.
void AppendRow(std::string& html, const ui::PlannerTable& content, std::size_t r) {
  html += "<tr>";
  if (!content.RowHeaders.empty() && r < content.RowHeaders.size())
    AppendCell(html, "th", "row-header", content.RowHeaders[r], r, -1);
  for (std::size_t c = 0; c < content.Rows[r].size(); ++c)
    AppendCell(html, "td", "", content.Rows[r][c], r, int(c));
  html += "</tr>";
}

void DrawHeader(val cell, const ui::PlannerTable& content, std::size_t column) {
  cell.set("className", std::string(int(column) == content.MarkedHeader ? "marked" : ""));
  cell.set(kText, content.Header[column]);
  if (column < content.AccessibleHeader.size())
    SetAttribute(cell, "aria-label", content.AccessibleHeader[column]);
  else
    cell.call<void>("removeAttribute", std::string("aria-label"));
}

// The same spans and row headers: only rows at the end, or columns at the
// end of every row, come or go.
bool SameFrame(const ui::PlannerTable& a, const ui::PlannerTable& b) {
  if (a.RowHeaders.empty() != b.RowHeaders.empty() || !(a.Spans == b.Spans) ||
      a.RowHeaderCaption != b.RowHeaderCaption)
    return false;
  for (std::size_t r = 0; r < std::min(a.Rows.size(), b.Rows.size()); ++r)
    if ((r < a.RowHeaders.size()) != (r < b.RowHeaders.size())) return false;
  return true;
}

}  // namespace

// A table in the same frame as the one shown keeps its elements: only what
// changed is set again, and the rows or columns that come or go at its end
// (the typed rate's) are added or removed, so the browser makes, lays out
// and paints only that. Any other table is built anew, in one piece of HTML:
// one call into the page, not one a cell.
void PlannerView::Fill(int table, const ui::PlannerTable& content) {
  Grid& grid = grids_[table];
  const ui::PlannerTable& before = content_[table];
  if (!grid.built || !SameFrame(before, content)) {
    Build(table, content);
  } else {
    if (before.Name != content.Name) SetAttribute(grid.table, "aria-label", content.Name);
    const int offset = content.RowHeaders.empty() ? 0 : 1;  // the row headers' column
    const std::size_t headers = std::min(before.Header.size(), content.Header.size());
    for (std::size_t c = 0; c < headers; ++c) {
      const bool marked = int(c) == content.MarkedHeader;
      if (before.Header[c] != content.Header[c] || (int(c) == before.MarkedHeader) != marked ||
          (c < before.AccessibleHeader.size() ? before.AccessibleHeader[c] : std::string()) !=
              (c < content.AccessibleHeader.size() ? content.AccessibleHeader[c] : std::string()))
        DrawHeader(grid.header["cells"][c + offset], content, c);
    }
    for (std::size_t c = before.Header.size(); c > headers; --c)
      grid.header.call<void>("deleteCell", -1);
    if (content.Header.size() > headers) {
      std::string html;
      for (std::size_t c = headers; c < content.Header.size(); ++c) AppendHeader(html, content, c);
      grid.header.call<void>("insertAdjacentHTML", std::string("beforeend"), html);
    }
    const std::size_t rows = std::min(before.Rows.size(), content.Rows.size());
    for (std::size_t r = 0; r < rows; ++r) {
      val row = val::undefined(), cells = val::undefined();
      auto line = [&] {
        if (row.isUndefined()) row = grid.body["rows"][r];
        return row;
      };
      auto cell = [&](std::size_t at) {
        if (cells.isUndefined()) cells = line()["cells"];
        return cells[at];
      };
      if (offset && r < content.RowHeaders.size() &&
          !(before.RowHeaders[r] == content.RowHeaders[r]))
        Draw(cell(0), before.RowHeaders[r], content.RowHeaders[r]);
      const std::vector<ui::PlannerCell>& was = before.Rows[r];
      const std::vector<ui::PlannerCell>& is = content.Rows[r];
      const std::size_t common = std::min(was.size(), is.size());
      for (std::size_t c = 0; c < common; ++c)
        if (!(was[c] == is[c])) Draw(cell(c + offset), was[c], is[c]);
      for (std::size_t c = was.size(); c > common; --c) line().call<void>("deleteCell", -1);
      if (is.size() > common) {
        std::string html;
        for (std::size_t c = common; c < is.size(); ++c)
          AppendCell(html, "td", "", is[c], r, int(c));
        line().call<void>("insertAdjacentHTML", std::string("beforeend"), html);
      }
    }
    for (std::size_t r = before.Rows.size(); r > rows; --r) grid.body.call<void>("deleteRow", -1);
    if (content.Rows.size() > rows) {
      std::string html;
      for (std::size_t r = rows; r < content.Rows.size(); ++r) AppendRow(html, content, r);
      grid.body.call<void>("insertAdjacentHTML", std::string("beforeend"), html);
    }
    if (before.Note != content.Note) {
      if (content.Note.empty()) {
        grid.note.call<void>("remove");
        grid.note = val::null();
      } else {
        if (grid.note.isNull())
          grid.note = pages_[table].call<val>("insertBefore", Append(pages_[table], "p", "note"),
                                              grid.table);
        grid.note.set(kText, content.Note);
      }
    }
  }
  content_[table] = content;
  current_[table] = {std::max(content.CurrentRow, 0), std::max(content.CurrentColumn, 0)};
}

void PlannerView::Build(int table, const ui::PlannerTable& content) {
  std::string html;
  // What the grades assume, over the table as on the desktop.
  if (!content.Note.empty()) {
    html += "<p class=\"note\">";
    AppendEscaped(html, content.Note);
    html += "</p>";
  }
  html += "<table class=\"planner-table\" role=\"grid\"";
  AppendAttribute(html, "aria-label", content.Name);
  html += "><thead>";
  const bool rowHeaders = !content.RowHeaders.empty();
  if (!content.Spans.empty()) {
    html += "<tr>";
    if (rowHeaders) html += "<th></th>";
    int column = 0;
    for (const auto& span : content.Spans) {
      for (; column < span.FirstColumn; ++column) html += "<th></th>";
      html += "<th class=\"span\"";
      AppendAttribute(html, "colspan", std::to_string(span.Columns));
      html += '>';
      AppendEscaped(html, span.Caption);
      html += "</th>";
      column += span.Columns;
    }
    html += "</tr>";
  }
  html += "<tr>";
  if (rowHeaders) {
    html += "<th>";
    AppendEscaped(html, content.RowHeaderCaption);
    html += "</th>";
  }
  for (std::size_t c = 0; c < content.Header.size(); ++c) AppendHeader(html, content, c);
  html += "</tr></thead><tbody>";
  for (std::size_t r = 0; r < content.Rows.size(); ++r) AppendRow(html, content, r);
  html += "</tbody></table>";
  val page = pages_[table];
  page.set("innerHTML", html);
  Grid& grid = grids_[table];
  grid.built = true;
  grid.table = page["lastElementChild"];
  grid.header = grid.table["tHead"]["lastElementChild"];
  grid.body = grid.table["tBodies"][0];
  grid.note = content.Note.empty() ? val::null() : page["firstElementChild"];
}

void PlannerView::FocusCurrent(int table) { MarkCurrent(table, true); }

val PlannerView::CellAt(int table, int row, int column) const {
  const Grid& grid = grids_[table];
  const ui::PlannerTable& content = content_[table];
  if (!grid.built || row < 0 || column < 0 || row >= int(content.Rows.size()) ||
      column >= int(content.Rows[row].size()))
    return val::null();
  const int offset = !content.RowHeaders.empty() && row < int(content.RowHeaders.size()) ? 1 : 0;
  return grid.body["rows"][row]["cells"][column + offset];
}

void PlannerView::MarkCurrent(int table, bool focus) {
  // One current cell in view: the shown table's.
  val cell = CellAt(table, current_[table][0], current_[table][1]);
  if (!cell.strictlyEquals(marked_)) {
    if (!marked_.isNull()) marked_["classList"].call<void>("remove", std::string("current"));
    if (!cell.isNull()) cell["classList"].call<void>("add", std::string("current"));
    marked_ = cell;
  }
  if (focus && !cell.isNull()) cell.call<void>("focus");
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
  if (!Focused(seen_)) seen_.set("value", page.Seen);
  if (diagnosisShown_ && page.Lines == diagnosisLines_) return;  // each keystroke asks again
  diagnosisShown_ = true;
  diagnosisLines_ = page.Lines;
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
