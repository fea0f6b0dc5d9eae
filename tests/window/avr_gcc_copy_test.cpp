// The pane's "复制为 avr-gcc 代码" item and its shortcut.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <regex>
#include <sstream>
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

// A register write and its hex value: the pane's "    UCSR0C  =  0x06;  "
// and the copy's "    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00); /* 0x06 */".
const std::regex kPaneWrite(R"(^    (\w+)  =  0x([0-9A-F]{2});)");
const std::regex kCopyWrite(R"(^    (\w+) = (?:0x([0-9A-F]{2});|.*; /\* 0x([0-9A-F]{2}) \*/$))");

// Every write as "register=hex", sorted: the copy writes UBRRnH first.
std::vector<std::string> RegisterValues(const std::string& text, const std::regex& write) {
  std::vector<std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, write))
      values.push_back(m[1].str() + "=" + (m[2].matched ? m[2].str() : m[3].str()));
  }
  std::sort(values.begin(), values.end());
  return values;
}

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

  // As previewed: 7.3728 MHz, 9600 Bps (UBRR 47 = 0x2F), channel 1 with
  // even parity (UPM11, bit 5); the enables at the ATmega128's bits (RXCIE0
  // bit 7; TXCIE1 bit 6, UDRIE1 bit 5) and its vectors.
  EXPECT_EQ(Clipboard(),
            "// USART set-up for the ATmega128 (avr-gcc -mmcu=atmega128), clock 7.3728 MHz\n"
            "// USART0: 9600 Bps asked, 9600 Bps real, error 0.000%, 8N1, asynchronous, "
            "normal speed\n"
            "// USART1: 9600 Bps asked, 9600 Bps real, error 0.000%, 8E1, asynchronous, "
            "normal speed\n"
            "\n"
            "#include <avr/io.h>\n"
            "#include <avr/interrupt.h>\n"
            "\n"
            "#if defined(F_CPU) && F_CPU != 7372800UL\n"
            "#error \"this USART set-up is for a 7.3728 MHz clock (F_CPU 7372800UL)\"\n"
            "#endif\n"
            "\n"
            "void usart0_init(void)\n"
            "{\n"
            "    UCSR0B = 0x00; /* receiver and transmitter off while it changes */\n"
            "    UCSR0A = 0x00;\n"
            "    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00); /* 0x06 */\n"
            "    UBRR0H = 0x00;\n"
            "    UBRR0L = 0x2F; /* UBRR 47 */\n"
            "    UCSR0B = (1 << RXCIE0); /* 0x80 */\n"
            "}\n"
            "\n"
            "void usart1_init(void)\n"
            "{\n"
            "    UCSR1B = 0x00; /* receiver and transmitter off while it changes */\n"
            "    UCSR1A = 0x00;\n"
            "    UCSR1C = (1 << UPM11) | (1 << UCSZ11) | (1 << UCSZ10); /* 0x26 */\n"
            "    UBRR1H = 0x00;\n"
            "    UBRR1L = 0x2F; /* UBRR 47 */\n"
            "    UCSR1B = (1 << TXCIE1) | (1 << UDRIE1); /* 0x60 */\n"
            "}\n"
            "\n"
            "ISR(USART0_RX_vect)\n"
            "{\n"
            "    /* a character has arrived in UDR0 */\n"
            "}\n"
            "\n"
            "ISR(USART1_TX_vect)\n"
            "{\n"
            "    /* the last character has been sent */\n"
            "}\n"
            "\n"
            "ISR(USART1_UDRE_vect)\n"
            "{\n"
            "    /* UDR1 is empty: write the next character, or clear UDRIE1 */\n"
            "}\n");
  // The register values are the pane's, to the last digit.
  EXPECT_EQ(RegisterValues(Clipboard(), kCopyWrite),
            RegisterValues(Joined(before.lines), kPaneWrite));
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
  Of(form.ComboBox6).Type("0");
  EXPECT_EQ(BoxesDuring([&] { Preview(); }),
            std::vector<std::string>{"Floating point division by zero."});
  ASSERT_TRUE(form.CopyAvrGcc->Enabled());
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());

  EXPECT_EQ(Clipboard(),
            "// USART set-up for the ATmega64 (avr-gcc -mmcu=atmega64), clock 7.3728 MHz\n"
            "// USART0: 9600 Bps asked, 9600 Bps real, error 0.000%, 8N1, asynchronous, "
            "normal speed\n"
            "\n"
            "#include <avr/io.h>\n"
            "#include <avr/interrupt.h>\n"
            "\n"
            "#if defined(F_CPU) && F_CPU != 7372800UL\n"
            "#error \"this USART set-up is for a 7.3728 MHz clock (F_CPU 7372800UL)\"\n"
            "#endif\n"
            "\n"
            "void usart0_init(void)\n"
            "{\n"
            "    UCSR0B = 0x00; /* receiver and transmitter off while it changes */\n"
            "    UCSR0A = 0x00;\n"
            "    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00); /* 0x06 */\n"
            "    UBRR0H = 0x00;\n"
            "    UBRR0L = 0x2F; /* UBRR 47 */\n"
            "    UCSR0B = 0x00;\n"
            "}\n");
  EXPECT_EQ(Clipboard().find("UBRR1L"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

// The MCU box takes any text: one that names no device of the table keeps the
// pane's code with avr-libc's includes.
TEST_F(AvrGccCopyTest, AnMcuOfNoDeviceCopiesThePanesCodeWithTheIncludes) {
  Of(form.ComboBox3).Type("MyBoard");
  Preview();
  EXPECT_TRUE(CopyFromMenu().empty());
  std::vector<std::string> lines = kExample1;
  lines[2] = "//MCU系统的处理器为：    MyBoard";
  lines.insert(lines.begin() + 6, {"#include <avr/io.h>", "#include <avr/interrupt.h>"});
  EXPECT_EQ(Clipboard(), Joined(lines) + "\n");
}

// A device typed into the box is a one-USART MCU to the window: its channel 0
// is the device's first USART, without the record's URSEL where no address
// is shared.
TEST_F(AvrGccCopyTest, ADeviceTypedIntoTheMcuBoxGetsItsFirstUsart) {
  Of(form.ComboBox3).Type("atmega32u4");
  Preview();
  EXPECT_TRUE(CopyFromMenu().empty());
  EXPECT_NE(Clipboard().find("// USART set-up for the ATmega32U4 (avr-gcc -mmcu=atmega32u4)"),
            std::string::npos)
      << Clipboard();
  EXPECT_NE(
      Clipboard().find("\nvoid usart1_init(void)\n{\n"
                       "    UCSR1B = 0x00; /* receiver and transmitter off while it changes */\n"
                       "    UCSR1A = 0x00;\n"
                       "    UCSR1C = (1 << UCSZ11) | (1 << UCSZ10); /* 0x06 */\n"
                       "    UBRR1H = 0x00;\n"
                       "    UBRR1L = 0x2F; /* UBRR 47 */\n"),
      std::string::npos)
      << Clipboard();
}

// The pane writes any UBRR; the device's code only one its 12 bits hold.
TEST_F(AvrGccCopyTest, AUbrrBeyondTwelveBitsIsAnErrorBoxAndNoCopy) {
  Of(form.ComboBox1).Type("50");  // 7.3728e6 / 16 / 50 - 1 = 9215
  Preview();
  ASSERT_TRUE(form.CopyAvrGcc->Enabled());
  EXPECT_EQ(CopyFromMenu(), std::vector<std::string>{
                                "atmega16 USART 0: UBRR 9215 does not fit 12 bits, 0 to 4095."});
  EXPECT_EQ(Clipboard(), kBefore);
}

}  // namespace
