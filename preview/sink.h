#pragma once

#include <string>

// Where a preview goes: the read-only pane and the two UBRR fields.
class PreviewSink {
 public:
  virtual ~PreviewSink() = default;
  virtual void ClearLines() = 0;
  virtual void AddLine(const std::string& line) = 0;
  // channel 0 is the UART0 field, channel 1 the UART1 field
  virtual void SetUbrrText(int channel, const std::string& text) = 0;
};

// A preview as the text of a source file: every line ends in a newline, and
// the UBRR texts are dropped. For copying the code out, not for showing it.
class TextSink : public PreviewSink {
 public:
  std::string Text;
  void ClearLines() override { Text.clear(); }
  void AddLine(const std::string& line) override { Text += line + '\n'; }
  void SetUbrrText(int, const std::string&) override {}
};
