#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/number_text.h"
#include "settings/usart_settings.h"

// A row of golden/compute_baud_failures.inc: a calculation at normal speed
// that fails with this message, and the UBRR it leaves in the record.
struct BaudFailureRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  const char* message;
  std::int32_t ubrrAfter;
};

// A record at its start values, with both UBRRs at a value no calculation
// here gives, so a test sees which one a step stored.
class RecordTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kFormerUbrr = 77;

  void SetUp() override { Reset(); }

  void Reset() {
    ResetSettings(settings_);
    settings_.Ubrr = {kFormerUbrr, kFormerUbrr};
  }

  // The crystal as the window's parser reads the shown text.
  void SetCrystal(const std::string& text) { settings_.CrystalMHz = ParseReal(text, format_); }

  UsartSettings settings_{};
  NumberFormat format_{};
};
