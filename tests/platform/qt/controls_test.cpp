#include "platform/qt/controls.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "settings/item_lists.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/completion.h"
#include "window/form.h"

namespace {

template <std::size_t N>
QStringList Texts(const std::array<std::string_view, N>& items) {
  QStringList texts;
  for (std::string_view item : items)
    texts << QString::fromUtf8(item.data(), qsizetype(item.size()));
  return texts;
}

const QStringList kBaud = Texts(kBaudItems);

// What the change handler saw when it ran.
struct Change {
  QString text;
  int index;
};

class ComboBoxTest : public testing::Test {
 protected:
  qtui::ComboBox* Make(const QStringList& items) {
    combo = new qtui::ComboBox(&host, items);
    combo->OnChange = [this](const std::string& text) {
      // The text the event carries is the box's own.
      EXPECT_EQ(QString::fromStdString(text), combo->currentText());
      changes.push_back({combo->currentText(), combo->ItemIndex()});
    };
    host.show();
    return combo;
  }
  QWidget host;
  qtui::ComboBox* combo = nullptr;
  std::vector<Change> changes;
};

// The completion's case rule is Qt's: for every code point and each of its
// cases, the shared rule matches exactly where Qt's own comparison does.
TEST(Completion, LettersMatchInAnyCaseExactlyWhereQtsComparisonMatches) {
  // Not fromUcs4, which takes U+FEFF for a byte order mark and drops it.
  const auto text = [](char32_t c) {
    const QChar units[] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
    return QChar::requiresSurrogates(c) ? QString(units, 2) : QString(QChar(char16_t(c)));
  };
  int differ = 0, matched = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const QString item = text(c);
    const std::vector<std::string> items{item.toStdString()};
    for (const char32_t other :
         {QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)}) {
      const QString typed = text(other);
      const bool qt = item.startsWith(typed, Qt::CaseInsensitive);
      matched += qt;
      if ((CompletionIndex(items, typed.toStdString()) == 0) != qt && ++differ <= 10)
        ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " typed as U+" << unsigned(other);
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(matched, 4 * 0x10F800 - 100);  // nearly all match: most code points have no case
}

TEST_F(ComboBoxTest, DeletingEveryCharacterRunsTheHandlerWithTheEmptyText) {
  Make(kBaud)->setCurrentIndex(5);
  QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(combo, Qt::Key_Delete);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].text, "");
  EXPECT_EQ(changes[0].index, -1);
}

TEST_F(ComboBoxTest, FinishingAnEditNeverPicksBehindTheHandlersBack) {
  // "3000" is no item; deleting its last character leaves the item "300".
  Make(kBaud)->setCurrentIndex(5);
  TypeOver(combo, "3000\b");
  ASSERT_EQ(combo->currentText(), "300");
  EXPECT_EQ(combo->ItemIndex(), 0);
  const size_t before = changes.size();
  QTest::keyClick(combo, Qt::Key_Return);
  TypeOver(combo, "abc");
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(changes.size(), before + 3);  // the three typed keys only
  EXPECT_EQ(combo->currentText(), "abc");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// Every class of the window carries its own meta-object, so qobject_cast and
// className() see it as Qt's own widgets do.
TEST(MetaObjectTest, TheFormAndEachControlClassAreQObjects) {
  Made made;
  TForm1& form = made.form;
  const struct {
    QObject* object;
    const char* className;
  } rows[] = {
      {&Window(form), "qtui::FormWindow"},   {W(form.ComboBox1), "qtui::ComboBox"},
      {W(form.CheckBox1), "qtui::CheckBox"}, {W(form.BitBtn1), "qtui::Button"},
      {W(form.Label4), "qtui::Label"},       {W(form.LabeledEdit1), "qtui::LabeledEdit"},
      {W(form.Memo1), "qtui::Memo"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.className);
    EXPECT_STREQ(row.object->metaObject()->className(), row.className);
  }
  QObject* const widgets[] = {&Window(form),   W(form.ComboBox1), W(form.CheckBox1),
                              W(form.BitBtn1), W(form.Label4),    W(form.LabeledEdit1),
                              W(form.Memo1)};
  EXPECT_EQ(qobject_cast<qtui::FormWindow*>(widgets[0]), &Window(form));
  EXPECT_EQ(qobject_cast<qtui::ComboBox*>(widgets[1]), W(form.ComboBox1));
  EXPECT_EQ(qobject_cast<qtui::CheckBox*>(widgets[2]), W(form.CheckBox1));
  EXPECT_EQ(qobject_cast<qtui::Button*>(widgets[3]), W(form.BitBtn1));
  EXPECT_EQ(qobject_cast<qtui::Label*>(widgets[4]), W(form.Label4));
  EXPECT_EQ(qobject_cast<qtui::LabeledEdit*>(widgets[5]), W(form.LabeledEdit1));
  EXPECT_EQ(qobject_cast<qtui::Memo*>(widgets[6]), W(form.Memo1));
  // A control is not taken for another.
  EXPECT_EQ(qobject_cast<qtui::ComboBox*>(widgets[2]), nullptr);
  EXPECT_EQ(qobject_cast<qtui::Label*>(widgets[5]), nullptr);
}

}  // namespace
