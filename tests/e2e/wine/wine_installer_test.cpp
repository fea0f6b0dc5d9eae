// The Windows installer (cpack -G NSIS) under a Wine prefix of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/e2e/wine/wine_harness.h"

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

// The files of a home's desktop folders (its menus, their icons, file types
// and the desktop itself), each with its time.
std::map<std::string, long long> DesktopFiles(const fs::path& home) {
  std::map<std::string, long long> files;
  for (const char* folder :
       {".local/share/applications", ".local/share/desktop-directories", ".local/share/icons",
        ".local/share/mime", ".config/menus", "Desktop"}) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(home / folder, error), end; !error && entry != end;
         entry.increment(error))
      files[entry->path().string()] = entry->last_write_time(error).time_since_epoch().count();
  }
  return files;
}

const char kUninstallKey[] = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\usartcfg)";

TEST(WineInstaller, InstallsSilentlyStartsAndUninstallsSilently) {
  char made[] = "/tmp/usartcfg-installer-XXXXXX";
  ASSERT_TRUE(mkdtemp(made));
  const fs::path package = made;
  struct Cleanup {
    fs::path folder;
    ~Cleanup() { fs::remove_all(folder); }
  } cleanup{package};
  const auto userFiles = DesktopFiles(UserHome());

  // The installer from this build, as cpack makes it.
  ASSERT_TRUE(Tool({"cpack", "-G", "NSIS", "--config", WINDOWS_BUILD "/CPackConfig.cmake", "-B",
                    package.string()}));
  const fs::path installer = package / "usartcfg-1.0.0-win64.exe";
  ASSERT_TRUE(fs::exists(installer));

  // A prefix of its own, so that nothing of the install stays behind.
  const ScratchPrefix prefix;
  ASSERT_TRUE(prefix.Made());
  ASSERT_TRUE(Tool({"wine", installer.string(), "/S"}));
  const fs::path drive = fs::path(prefix.Path()) / "drive_c";
  const fs::path folder = drive / "Program Files" / "usartcfg";
  const fs::path startMenu = drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu";
  EXPECT_TRUE(fs::exists(folder / "bin" / "usartcfg.exe"));
  // The command line beside the window, which runs from there.
  EXPECT_TRUE(fs::exists(folder / "bin" / "usartgen.exe"));
  EXPECT_EQ(Tool({"wine", (folder / "bin" / "usartgen.exe").string(), "--version"}),
            "usartgen 1.0.0\n");
  EXPECT_TRUE(fs::exists(folder / "Uninstall.exe"));
  EXPECT_TRUE(Holds(startMenu, "usartcfg.lnk"));
  // Wine's menu builder is off: the shortcut makes no desktop menu entry,
  // not even in the tests' own home.
  EXPECT_EQ(DesktopFiles(TestsHome()).size(), 0u);
  // The entry of the installed programs list.
  const std::optional<std::string> entry = Tool({"wine", "reg", "query", kUninstallKey});
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->find("DisplayName"), std::string::npos) << *entry;
  EXPECT_NE(entry->find("UninstallString"), std::string::npos) << *entry;

  {
    Program installed((folder / "bin" / "usartcfg.exe").string());
    EXPECT_TRUE(installed.Shown());
  }

  // The uninstaller runs a copy of itself and returns at once: its work is
  // seen done when the program, the entry and the shortcut have gone.
  ASSERT_TRUE(Tool({"wine", (folder / "Uninstall.exe").string(), "/S"}));
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder / "bin" / "usartcfg.exe"); }));
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(folder / "bin" / "usartgen.exe"); }));
  EXPECT_TRUE(WaitFor([&] { return !Tool({"wine", "reg", "query", kUninstallKey}); }));
  EXPECT_TRUE(WaitFor([&] { return !Holds(startMenu, "usartcfg.lnk"); }));

  // Nothing of it in the user's own menus or desktop.
  EXPECT_EQ(DesktopFiles(UserHome()), userFiles);
}

}  // namespace
