// The Win32 side of the platform: names, files and directory locks as the
// Windows build has them, run under Wine. The lock test starts this program a
// second time as the other process ("--try-lock DIR" exits with what
// LockDirectory gave it).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/file.h"
#include "gfx/testing.h"
#include "services/win32/wide_name.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;
using gfx::detail::IsDeviceName;
using gfx::detail::WideName;

// u8string gives char8_t text, which does not convert to std::string by itself, so the bytes are
// copied one by one and stay UTF-8.
std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return {u8.begin(), u8.end()};
}

TEST(WideName, Utf8BecomesUtf16AndBadUtf8IsRefused) {
  EXPECT_EQ(WideName("swap.img"), std::wstring(L"swap.img"));
  EXPECT_EQ(WideName("\xC3\xA4\xE2\x82\xAC.img"), std::wstring(L"\u00E4\u20AC.img"));
  EXPECT_EQ(WideName("\xF0\x9F\x98\x80"), std::wstring(L"\U0001F600"));
  EXPECT_EQ(WideName(""), std::wstring());
  EXPECT_FALSE(WideName("\xC3"));  // cut short
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, b would be read as part of the number after \x.
  EXPECT_FALSE(
      WideName("a\xFF"
               "b"));                  // no UTF-8 byte
  EXPECT_FALSE(WideName("\xC0\xAF"));  // an overlong slash
  // The explicit length of 3 keeps the zero byte in the view; from the bare literal the view would
  // end after "a" and the refusal would go untested.
  EXPECT_FALSE(WideName(std::string_view("a\0b", 3)));
}

TEST(WideName, DeviceNamesAreToldFromFileNames) {
  struct Case {
    const wchar_t* name;
    bool device;
  };
  const Case cases[] = {
      {L"CON", true},          {L"con", true},
      {L"nul.txt", true},      {L"NUL ", true},
      {L"dir\\aux.c", true},   {L"C:/x/PRN", true},
      {L"COM1", true},         {L"lpt9.log", true},
      {L"CONIN$", true},       {L"\\\\.\\pipe\\x", true},
      {L"\\\\?\\C:\\x", true}, {L"//./COM1", true},
      {L"CONSOLE", false},     {L"COM0", false},
      {L"COM10", false},       {L"nul_", false},
      {L"dir\\CONX", false},   {L"QAV00000.IMG", false},
      {L"a.con", false},       {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDeviceName(c.name), c.device) << fs::path(c.name);
}

// Gives each test an empty directory of its own and a platform reset on both sides, so that no
// open file, status or lock passes from one test to the next.
class Win32FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::ResetPlatform();
    dir_ = regionfx::test::MakeTempDir("win32_file_");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    // The reset comes before the removal because it lets go of directory locks, and Windows may
    // refuse to remove what is still held.
    gfx::testing::ResetPlatform();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir_, ignored)) {
      // Windows does not delete a read-only file, and one test leaves such a file behind; the
      // attribute is cleared on the entries directly in the directory.
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& leaf) const { return Utf8(dir_) + "\\" + leaf; }

  // Opens name with open (Reset or Rewrite) and returns the status.
  static uint16_t OpenStatus(void (*open)(gfx::File&, gfx::FileAccess), const std::string& name,
                             gfx::FileAccess access = gfx::FileAccess::kReadWrite) {
    gfx::File f;
    gfx::Assign(f, name);
    open(f, access);
    // Taken before Close, so that it is the status of the open alone. The second IOResult below
    // takes what Close left, so that a later check does not see it.
    const uint16_t status = gfx::IOResult();
    if (status == gfx::kIoOk) gfx::Close(f);
    gfx::IOResult();
    return status;
  }

  void Write(const std::string& name, std::string_view bytes) {
    gfx::File f;
    gfx::Assign(f, name);
    gfx::Rewrite(f);
    uint16_t moved = 0;
    gfx::BlockWrite(f, bytes.data(), static_cast<uint16_t>(bytes.size()), moved);
    gfx::Close(f);
    // One check at the end covers the whole sequence. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(gfx::IOResult(), gfx::kIoOk);
  }

  fs::path dir_;
};

TEST_F(Win32FileTest, DevicesAndDirectoriesAreRefusedAndLeftAsTheyWere) {
  // These names are passed without the test directory, since a device name means the device
  // wherever it stands.
  for (const char* device : {"CON", "NUL", "nul.txt", "COM1", "\\\\.\\NUL"}) {
    EXPECT_EQ(OpenStatus(gfx::Reset, device), gfx::kIoAccessDenied) << device;
    EXPECT_EQ(OpenStatus(gfx::Rewrite, device), gfx::kIoAccessDenied) << device;
  }
  fs::create_directory(dir_ / "sub");
  // The inner directory makes sub non-empty, and the last check looks for it, so it would notice
  // if anything of the tree had gone.
  fs::create_directory(dir_ / "sub" / "inside");
  EXPECT_EQ(OpenStatus(gfx::Reset, Path("sub")), gfx::kIoAccessDenied);
  EXPECT_EQ(OpenStatus(gfx::Rewrite, Path("sub")), gfx::kIoAccessDenied);
  gfx::File f;
  gfx::Assign(f, Path("sub"));
  gfx::Erase(f);
  EXPECT_NE(gfx::IOResult(), gfx::kIoOk);
  EXPECT_TRUE(fs::is_directory(dir_ / "sub" / "inside")) << "an erase never removes a directory";
}

TEST_F(Win32FileTest, MissingFilesAndFoldersSayWhichIsMissing) {
  EXPECT_EQ(OpenStatus(gfx::Reset, Path("none.img")), gfx::kIoFileNotFound);
  // Here the folder is missing, not just the file, which gives a different status from the line
  // above. The next check makes sure that the failed Rewrite did not create the folder on the way.
  EXPECT_EQ(OpenStatus(gfx::Rewrite, Path("no\\such.img")), gfx::kIoPathNotFound);
  EXPECT_FALSE(fs::exists(dir_ / "no"));
  EXPECT_EQ(OpenStatus(gfx::Reset, "bad\xFF.img"), gfx::kIoPathNotFound) << "not UTF-8";
}

TEST_F(Win32FileTest, Utf8NamesNameTheFileWindowsShows) {
  const std::string name = Path("\xC3\xA4\xE2\x82\xAC.img");  // ä€.img
  Write(name, "abc");
  EXPECT_TRUE(fs::exists(dir_ / L"\u00E4\u20AC.img"));
  EXPECT_EQ(fs::file_size(dir_ / L"\u00E4\u20AC.img"), 3u);
  gfx::File f;
  gfx::Assign(f, name);
  gfx::Erase(f);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoOk);
  EXPECT_FALSE(fs::exists(dir_ / L"\u00E4\u20AC.img"));
}

TEST_F(Win32FileTest, ReadingOpensReadOnlyAndRewritingAReadOnlyFileIsRefused) {
  const std::string name = Path("ro.img");
  Write(name, "keep");
  const std::wstring wide = *WideName(name);
  // The attribute is set only after Write, which could not have filled a file that was already
  // read-only.
  ASSERT_NE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  gfx::File f;
  gfx::Assign(f, name);
  gfx::Reset(f, gfx::FileAccess::kRead);
  ASSERT_EQ(gfx::IOResult(), gfx::kIoOk) << "a read-only file opens for reading";
  char buf[8] = {};
  uint16_t moved = 0;
  gfx::BlockRead(f, buf, sizeof buf, moved);
  // The file holds 4 bytes although 8 were asked for, so moved gives the length; buf is not relied
  // on to end in a zero.
  EXPECT_EQ(std::string(buf, moved), "keep");
  gfx::BlockWrite(f, "x", 1, moved);
  EXPECT_EQ(moved, 0);
  EXPECT_NE(gfx::IOResult(), gfx::kIoOk) << "a file opened for reading takes no writes";
  gfx::Close(f);
  EXPECT_EQ(OpenStatus(gfx::Rewrite, name), gfx::kIoAccessDenied);
  // OpenStatus asks for kReadWrite by default, which is why this Reset fails where the one with
  // kRead above succeeded.
  EXPECT_EQ(OpenStatus(gfx::Reset, name), gfx::kIoAccessDenied) << "reading and writing";
  EXPECT_EQ(fs::file_size(dir_ / "ro.img"), 4u) << "nothing emptied";
}

TEST_F(Win32FileTest, AFileOfTwoNamesIsReadButNotRewritten) {
  const std::string name = Path("one.img");
  Write(name, "twice");
  // A hard link is a second name for the same data, so emptying one.img would empty two.img too.
  // The size read through the other name, 5 bytes for "twice", shows that the refused Rewrite did
  // not touch it.
  const std::wstring other = (dir_ / "two.img").wstring();
  if (CreateHardLinkW(other.c_str(), WideName(name)->c_str(), nullptr) == 0) {
    GTEST_SKIP() << "no hard links on this file system";
  }
  EXPECT_EQ(OpenStatus(gfx::Reset, name, gfx::FileAccess::kRead), gfx::kIoOk);
  EXPECT_EQ(OpenStatus(gfx::Rewrite, name), gfx::kIoAccessDenied);
  EXPECT_EQ(fs::file_size(dir_ / "two.img"), 5u);
}

TEST_F(Win32FileTest, AnOpenFileCanBeErasedAsOnLinux) {
  const std::string name = Path("open.img");
  Write(name, "data");
  gfx::File f;
  gfx::Assign(f, name);
  gfx::Reset(f);
  gfx::File g;
  gfx::Assign(g, name);
  // The erase goes through a second File variable while f still has the file open; closing f
  // afterwards must succeed as well.
  gfx::Erase(g);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoOk);
  gfx::Close(f);
  EXPECT_EQ(gfx::IOResult(), gfx::kIoOk);
}

// The other process: locks dir and exits with the result.
std::wstring g_self;

// Runs this program again in lock mode and returns its exit code, or -1 when it could not be
// started. The child has ended by the time a normal result comes back, and its lock with it.
int RunChild(const fs::path& dir) {
  // The quotes keep paths with spaces in one piece. The string is not const because CreateProcessW
  // may write to the buffer of its command line.
  std::wstring command = L"\"" + g_self + L"\" --try-lock \"" + dir.wstring() + L"\"";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    return -1;
  }
  // A child still running after 30 seconds is not waited for any longer; its exit code then reads
  // as STILL_ACTIVE, 259.
  WaitForSingleObject(process.hProcess, 30'000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // CreateProcessW hands over both handles, and the caller has to close each of them.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

// The order matters: the child must fail while this process holds the lock, succeed after the
// reset, and leave the directory free for this process to lock again.
TEST_F(Win32FileTest, OneProcessOwnsADirectoryUntilItLetsGo) {
  gfx::LockHolder holder;
  const std::string dir = Utf8(dir_);
  ASSERT_EQ(gfx::LockDirectory(dir, holder), gfx::LockResult::kHeld);
  EXPECT_EQ(gfx::LockDirectory(dir + "\\", holder), gfx::LockResult::kHeld) << "already ours";
  EXPECT_EQ(gfx::LockDirectory(dir + "\\.", holder), gfx::LockResult::kHeld) << "by any spelling";
  EXPECT_TRUE(fs::is_empty(dir_)) << "no lock file beside the swap files";
  EXPECT_EQ(RunChild(dir_), static_cast<int>(gfx::LockResult::kInUse));
  gfx::testing::ResetPlatform();  // lets the locks go, as the end of a program does
  EXPECT_EQ(RunChild(dir_), static_cast<int>(gfx::LockResult::kHeld));
  ASSERT_EQ(gfx::LockDirectory(dir, holder), gfx::LockResult::kHeld)
      << "the child's lock ended with it";
}

TEST_F(Win32FileTest, NoLockWithoutADirectory) {
  gfx::LockHolder holder;
  EXPECT_EQ(gfx::LockDirectory(Path("missing"), holder), gfx::LockResult::kUnavailable);
  Write(Path("file.img"), "x");
  EXPECT_EQ(gfx::LockDirectory(Path("file.img"), holder), gfx::LockResult::kUnavailable);
  EXPECT_EQ(gfx::LockDirectory("NUL", holder), gfx::LockResult::kUnavailable);
  EXPECT_EQ(gfx::LockDirectory("bad\xFF", holder), gfx::LockResult::kUnavailable);
}

}  // namespace

int main(int argc, char** argv) {
  // Lock mode is handled before GoogleTest starts, so the exit code is the LockResult itself and
  // not a test outcome. The lock lasts until the process ends.
  if (argc == 3 && std::string(argv[1]) == "--try-lock") {
    gfx::LockHolder holder;
    return static_cast<int>(gfx::LockDirectory(argv[2], holder));
  }
  // The longest Windows path has 32767 characters, so this leaves room for the closing zero.
  std::vector<wchar_t> self(32768);
  GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  g_self = self.data();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
