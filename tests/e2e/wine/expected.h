#pragma once

#include <string>
#include <vector>

#include "platform/headless/toolkit.h"
#include "tests/window/shown_form.h"

// What the Linux program shows for the same choices: the window's own code
// on the headless platform, driven as the Wine tests drive the Windows one.
namespace wine {

// Types text into a combo box one key at a time, each key over the
// completion the one before left selected.
inline void TypeKeys(ui::ComboBox* box, const std::string& text) {
  for (std::size_t i = 1; i <= text.size(); ++i) headless::Of(box).Type(text.substr(0, i));
}

struct Expected {
  std::vector<std::string> Pane;
  std::string Ubrr0, Ubrr1;
  std::string AvrGcc;
};

// ATMega128 typed into the MCU box, then 代码预览, then the avr-gcc copy.
inline Expected Atmega128Preview() {
  ShownForm shown;
  TypeKeys(shown.form.ComboBox3, "ATMega128");
  headless::Of(shown.form.BitBtn1).Press();
  Expected expected{shown.form.Memo1->Lines(),
                    shown.form.LabeledEdit1->Text(),
                    shown.form.LabeledEdit2->Text(),
                    {}};
  headless::Of(shown.form.CopyAvrGcc).Trigger();
  expected.AvrGcc = shown.toolkit.ClipboardText();
  return expected;
}

// "abc" pasted into the crystal box (an error box), then "8" typed there,
// then 代码预览.
inline std::vector<std::string> CrystalAfterAbcPreview() {
  ShownForm shown;
  headless::Of(shown.form.ComboBox2).Paste("abc");
  TypeKeys(shown.form.ComboBox2, "8");
  headless::Of(shown.form.BitBtn1).Press();
  return shown.form.Memo1->Lines();
}

}  // namespace wine
