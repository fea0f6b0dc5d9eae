// The Windows installer (cpack -G NSIS) under a Wine prefix of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/platform/win32/wine_harness.h"

namespace {

using namespace wine;
namespace fs = std::filesystem;

// Whether a file of that name is anywhere under folder.
bool Holds(const fs::path& folder, const std::string& name) {
  if (!fs::exists(folder)) return false;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename() == name) return true;
  return false;
}

const char kUninstallKey[] = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\usartcfg)";

TEST(WineInstaller, InstallsSilentlyStartsAndUninstallsSilently) {
  const fs::path scratch =
      fs::temp_directory_path() / ("usartcfg-installer-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      EndWine();
      fs::remove_all(folder);
    }
  } cleanup{scratch};

  // The installer from this build, as cpack makes it.
  ASSERT_TRUE(Tool({"cpack", "-G", "NSIS", "--config", WINDOWS_BUILD "/CPackConfig.cmake", "-B",
                    (scratch / "package").string()}));
  const fs::path installer = scratch / "package" / "usartcfg-1.0.0-win64.exe";
  ASSERT_TRUE(fs::exists(installer));

  // A prefix of its own, so that nothing of the install stays behind.
  EndWine();
  const fs::path prefix = scratch / "prefix";
  setenv("WINEPREFIX", prefix.c_str(), 1);
  ASSERT_TRUE(Tool({"wineboot", "--init"}));

  ASSERT_TRUE(Tool({"wine", installer.string(), "/S"}));
  const fs::path drive = prefix / "drive_c";
  const fs::path folder = drive / "Program Files" / "usartcfg";
  EXPECT_TRUE(fs::exists(folder / "bin" / "usartcfg.exe"));
  EXPECT_TRUE(fs::exists(folder / "Uninstall.exe"));
  EXPECT_TRUE(
      Holds(drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu", "usartcfg.lnk"));
  const std::optional<std::string> entry = Tool({"wine", "reg", "query", kUninstallKey});
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->find("DisplayName"), std::string::npos) << *entry;
  EXPECT_NE(entry->find("UninstallString"), std::string::npos) << *entry;

  {
    Program installed((folder / "bin" / "usartcfg.exe").string());
    EXPECT_TRUE(installed.Shown());
  }

  // The uninstaller runs a copy of itself and returns at once: its work is
  // seen done when the folder has gone.
  ASSERT_TRUE(Tool({"wine", (folder / "Uninstall.exe").string(), "/S"}));
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder / "bin" / "usartcfg.exe"); }));
  EXPECT_TRUE(WaitFor([&] { return !Tool({"wine", "reg", "query", kUninstallKey}); }));
  EXPECT_FALSE(
      Holds(drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu", "usartcfg.lnk"));
  setenv("WINEPREFIX", WINE_PREFIX, 1);
}

}  // namespace
