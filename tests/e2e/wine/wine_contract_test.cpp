// The contract's cases (tests/contract) on the Win32 controls: the Windows
// build's win32_contract_tests.exe, run under Wine on these tests' desktop,
// which the controls need.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/wine/wine_harness.h"

namespace {

TEST(Win32Contract, EveryCaseHoldsOnTheWin32Controls) {
  const wine::Ran ran = wine::Run({"wine", WIN32_CONTRACT_TESTS});
  EXPECT_EQ(ran.Status, 0) << ran.Out << ran.Err;
  // Every suite ran, none of its cases skipped.
  for (const char* suite : {"Win32/CheckBoxContract/", "Win32/ComboBoxContract/",
                            "Win32/FormContract/", "Win32/FeedbackContract/"})
    EXPECT_NE(ran.Out.find(suite), std::string::npos) << suite << " did not run:\n" << ran.Out;
  EXPECT_EQ(ran.Out.find("SKIPPED"), std::string::npos) << ran.Out;
}

}  // namespace
