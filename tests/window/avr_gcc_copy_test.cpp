// The pane's "复制为 avr-gcc 代码" item and its shortcut.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "preview/generator.h"
#include "preview/request.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/preview/request_for.h"
#include "tests/window/examples.h"
#include "tests/window/shown_form.h"

namespace {

using headless::Of;

// Put on the clipboard by the fixture, so a copy that does nothing is told apart from one that
// writes an empty text.
const std::string kBefore = "on the clipboard before";

// What the copy must leave alone.
struct Untouched {
  std::vector<std::string> lines;
  std::string ubrr0, ubrr1;
  UsartSettings settings;
  bool operator==(const Untouched&) const = default;
};

// GoogleTest calls this to print a failed comparison. Of the record it shows Ubrr alone, so two
// snapshots that differ in another settings field print alike.
void PrintTo(const Untouched& u, std::ostream* os) {
  *os << Joined(u.lines) << "\nUBRR fields '" << u.ubrr0 << "' '" << u.ubrr1 << "', Ubrr "
      << u.settings.Ubrr[0] << " " << u.settings.Ubrr[1];
}

// Both bases are built before the constructor body runs, so the toolkit exists when the clipboard
// is filled. Every TEST_F gets a new form and clipboard.
class AvrGccCopyTest : public testing::Test, public ShownForm {
 protected:
  AvrGccCopyTest() { toolkit.SetClipboardText(kBefore); }

  // The members are values, so a snapshot keeps the old state while the form goes on changing.
  Untouched Snapshot() const {
    return {form.Memo1->Lines(), form.LabeledEdit1->Text(), form.LabeledEdit2->Text(), settings};
  }

  const std::string& Clipboard() const { return toolkit.ClipboardText(); }

  // Picks the item from the pane's menu, giving the error boxes on the way.
  std::vector<std::string> CopyFromMenu() {
    return BoxesDuring([&] { Of(form.CopyAvrGcc).Trigger(); });
  }

  // The shortcut, with the focus in the pane.
  void PressShortcut() { Of(form.Memo1).PressKeys("Ctrl+Shift+C"); }

  void Preview() { Of(form.BitBtn1).Press(); }
};

TEST_F(AvrGccCopyTest, GreyedAndCopyingNothingUntilAPreview) {
  EXPECT_FALSE(form.CopyAvrGcc->Enabled());
  PressShortcut();
  EXPECT_EQ(Clipboard(), kBefore);

  Preview();
  EXPECT_TRUE(form.CopyAvrGcc->Enabled());
  // Taken after the preview, which itself fills the pane, so only the copy lies between the two
  // snapshots.
  const Untouched before = Snapshot();
  PressShortcut();
  EXPECT_EQ(Clipboard(), kExample1AvrGcc);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, CopiesThePreviewedChoicesNotTheCurrentOnes) {
  Of(form.ComboBox3).Pick(4);   // ATMega128
  Of(form.CheckBox9).Click();   // channel 0 receive
  Of(form.CheckBox19).Click();  // channel 1 transmit
  Of(form.CheckBox17).Click();  // channel 1 data register empty
  Of(form.ComboBox8).Pick(2);   // 偶校验
  Preview();
  // Changed after the preview: another rate, parity, ticks, crystal.
  Of(form.ComboBox1).Pick(7);  // 19200
  Of(form.ComboBox8).Pick(0);  // 禁止
  Of(form.CheckBox9).Click();
  Of(form.CheckBox13).Click();  // channel 1 double speed
  Of(form.CheckBox10).Click();  // UART1 unticked
  Of(form.ComboBox2).Pick(18);  // 16 MHz
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());

  // The expected text is built without the form, by applying to a reset record just the choices
  // made before the preview. A copy that read the current controls would carry 19200, 16 MHz and
  // the later ticks, and differ.
  UsartSettings previewed{};
  ResetSettings(previewed);
  SelectMcu(previewed, "ATMega128");
  SetRxCompleteInterrupt(previewed, 0, true);
  SetTxCompleteInterrupt(previewed, 1, true);
  SetDataRegisterEmptyInterrupt(previewed, 1, true);
  SetParity(previewed, 1, 2);
  PreviewRequest request = RequestFor(previewed, "ATMega128");
  // SetParity changes only the record; the wording the parity box showed travels separately, in
  // the request.
  request.ParityText[1] = "偶校验";
  TextSink expected;
  GeneratePreview(request, previewed, expected, CodeStyle::AvrGcc);
  // ResetSettings left Ubrr at 0, so 47 shows that GeneratePreview did the calculation. 47 is the
  // 0x2F looked for below.
  ASSERT_EQ(previewed.Ubrr, (ChannelPair{47, 47}));  // 7.3728 MHz / 16 / 9600 - 1
  EXPECT_EQ(Clipboard(), expected.Text);
  EXPECT_NE(Clipboard().find("    UBRR0L  =  0x2F;     //波特率：9600 Bps\n"), std::string::npos)
      << Clipboard();
  // The register lines are the pane's, word for word.
  for (const std::string& line : before.lines) {
    // Only the lines that assign a hex value are compared; the other lines may be worded
    // differently in avr-gcc style.
    if (line.find("  =  0x") != std::string::npos) {
      EXPECT_NE(Clipboard().find(line), std::string::npos) << line;
    }
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, ACalculationThatFailsSinceThePreviewDoesNotMatter) {
  Preview();
  // A rate of 0 makes the baud calculation divide by zero, so a copy that calculated from the
  // boxes would raise an error box.
  Of(form.ComboBox1).Type("0");
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());
  EXPECT_EQ(Clipboard(), kExample1AvrGcc);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, GreyedWhenThePaneHasNoSection) {
  struct Row {
    const char* name;
    std::function<void()> action;
    std::size_t errorBoxes;
  };
  // The rows share one form and run in order. The zero rate has to be last: it stays in the box,
  // and the opening Preview() of a following round would fail and leave the item greyed.
  const Row rows[] = {
      {"an MCU change", [&] { Of(form.ComboBox3).Pick(2); }, 0},
      {"a change to a two-USART MCU", [&] { Of(form.ComboBox3).Pick(3); }, 0},
      {"a preview whose first section fails",
       [&] {
         Of(form.ComboBox1).Type("0");
         Preview();
       },
       1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Preview();
    ASSERT_TRUE(form.CopyAvrGcc->Enabled());
    EXPECT_EQ(BoxesDuring(r.action).size(), r.errorBoxes);
    EXPECT_FALSE(form.CopyAvrGcc->Enabled());
    PressShortcut();
    EXPECT_TRUE(CopyFromMenu().empty());
    EXPECT_EQ(Clipboard(), kBefore);
  }
  EXPECT_EQ(form.Memo1->Lines().size(), 6u);  // the header only
}

TEST_F(AvrGccCopyTest, APreviewThatFailsInItsSecondSectionCopiesTheFirst) {
  Of(form.ComboBox3).Pick(3);  // ATMega64
  // UART0 keeps its good rate, so its section is finished before UART1's division by zero ends the
  // preview.
  Of(form.ComboBox6).Type("0");
  EXPECT_EQ(BoxesDuring([&] { Preview(); }),
            std::vector<std::string>{"Floating point division by zero."});
  ASSERT_TRUE(form.CopyAvrGcc->Enabled());
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());

  UsartSettings previewed{};
  ResetSettings(previewed);
  SelectMcu(previewed, "ATMega64");
  PreviewRequest request = RequestFor(previewed, "ATMega64");
  request.UartTicked[1] = false;  // its section failed
  TextSink expected;
  GeneratePreview(request, previewed, expected, CodeStyle::AvrGcc);
  EXPECT_EQ(Clipboard(), expected.Text);
  EXPECT_EQ(Clipboard().find("UBRR1L"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
