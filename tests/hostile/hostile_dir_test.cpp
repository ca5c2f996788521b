// fxshow and winstack in a hostile swap directory, each case a real process in
// a temp directory of its own: the exit code, the error line on the screenshot,
// standard error, that nothing outside the swap directory changed, and that the
// program ended within its bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bounded_run.h"
#include "gfx/graph.h"
#include "gfx/testing.h"
#include "hostile_names.h"
#include "png_image.h"

namespace regionfx_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A run ends in well under a second; the bound leaves room for a sanitizer
// build on a busy machine, and ends a hang.
constexpr std::chrono::milliseconds kBound = 30s;

struct Program {
  const char* name;
  const char* path;
};
const Program kPrograms[] = {{"fxshow", FXSHOW_BIN}, {"winstack", WINSTACK_BIN}};

std::string ProgramName(const ::testing::TestParamInfo<Program>& info) { return info.param.name; }
// Test names and failure messages show the program by name.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// root/swap is the program's working directory and so its swap directory;
// root/outside holds what must not change; root/shots the screenshot and
// standard error.
class HostileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "regionfx-hostile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(Swap());
    fs::create_directory(Outside());
    fs::create_directory(root_ / "shots");
    // Nobody may pass through, and write the screenshot and the error output.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(root_ / "shots", fs::perms::all);
    std::ofstream(Outside() + "/precious.txt") << "keep me\n";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Swap() const { return (root_ / "swap").string(); }
  std::string Outside() const { return (root_ / "outside").string(); }
  std::string Shot() const { return (root_ / "shots" / "shot.png").string(); }
  std::string ErrPath() const { return (root_ / "shots" / "err.txt").string(); }

  // Everything but the screenshot, the error output and the program copies.
  TreeRecord Tree() const {
    TreeRecord tree = RecordTree(root_.string());
    std::erase_if(tree, [](const auto& entry) {
      return entry.first.rfind("shots", 0) == 0 || entry.first.rfind("bin", 0) == 0;
    });
    return tree;
  }

  // The program as nobody can start it: a checkout in a private home directory
  // keeps nobody out, so a copy beside the case stands in for it there.
  Program Unprivileged(const Program& program) {
    if (UnprivilegedCanRun(program.path)) return program;
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    fs::permissions(bin, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    copy_ = (bin / program.name).string();
    fs::copy_file(program.path, copy_, fs::copy_options::overwrite_existing);
    fs::permissions(copy_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    return {program.name, copy_.c_str()};
  }

  // Keys typed ahead; with none, the run reads standard input instead, which a
  // test keeps open to keep the run going.
  Launch Headless(const Program& program, const std::string& keys) const {
    Launch launch{
        .dir = Swap(),
        .argv = {program.path, "--video=headless", "--speed=max", "--screenshot=" + Shot()},
        .err_path = ErrPath()};
    if (!keys.empty()) launch.argv.push_back("--keys=" + keys);
    return launch;
  }

  // The top left of the last picture shows exactly the error line text.
  void ExpectErrorLine(const std::string& text) const {
    const auto shot = ReadIndexedPng(Shot());
    ASSERT_TRUE(shot) << "no screenshot";
    gfx::testing::StartGraphics();
    gfx::SetFillStyle(gfx::kSolidFill, 0);
    gfx::Bar(0, 0, 100, 10);
    gfx::SetColor(2);
    gfx::OutTextXY(0, 0, text);
    const auto expected = gfx::testing::Screen();
    int wrong = 0;
    for (int y = 0; y <= 10; ++y) {
      for (int x = 0; x <= 100; ++x) {
        if (shot->At(x, y) != expected[static_cast<std::size_t>(y) * 640 + x]) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "the error line is not " << text;
  }

  // The same record without the swap directory's files, which the programs may
  // write in the cases that use this.
  static TreeRecord OutsideSwap(TreeRecord tree) {
    std::erase_if(tree, [](const auto& entry) { return entry.first.rfind("swap/", 0) == 0; });
    return tree;
  }

  static void ExpectEndedAlone(const Ended& ended) {
    EXPECT_FALSE(ended.killed) << "still running after " << kBound.count() << " ms";
    EXPECT_EQ(ended.signal, 0) << "ended by signal " << ended.signal;
  }

  // SIGTERM acts as the break key: the program started with a keys pipe ends
  // with "^C" and 255, within the bound.
  static void ExpectSigtermEnds(pid_t pid, int keys, const std::string& err_path) {
    kill(pid, SIGTERM);
    const Ended ended = WaitBounded(pid, kBound, err_path);
    close(keys);
    ExpectEndedAlone(ended);
    EXPECT_EQ(ended.exit_code, 255);
    EXPECT_EQ(ended.err, "^C\n");
  }

  fs::path root_;
  std::string copy_;  // the program as nobody can start it, where one was needed
};

// --- Something other than a regular file of one's own at the first swap name.

class HostileName : public HostileRun,
                    public ::testing::WithParamInterface<std::tuple<Program, Hostile>> {};

TEST_P(HostileName, TheFirstStoreFailsAndNothingIsFollowedOrChanged) {
  const auto [program, kind] = GetParam();
  if (!MakeHostile(kind, Swap() + "/QAV00000.IMG", Outside()))
    GTEST_SKIP() << "cannot be made here";
  const TreeRecord before = Tree();

  const Ended ended = RunBounded(Headless(program, "\\e"), kBound);
  ExpectEndedAlone(ended);
  EXPECT_EQ(ended.exit_code, 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  ExpectErrorLine("OOPS!:1:1");
  EXPECT_EQ(TreeDifference(before, Tree()), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileName,
                         ::testing::Combine(::testing::ValuesIn(kPrograms),
                                            ::testing::ValuesIn(AllHostile())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  CaseName(std::get<1>(info.param));
                         });

// --- Permissions, limits and a full disk.

class HostilePerProgram : public HostileRun, public ::testing::WithParamInterface<Program> {
 protected:
  // The program run to its end as nobody, where nobody can be made to run it.
  std::optional<Ended> RunAsNobody() {
    const Program program = Unprivileged(GetParam());
    if (!UnprivilegedCanRun(program.path)) return std::nullopt;
    Launch launch = Headless(program, "\\e");
    launch.unprivileged = true;
    const Ended ended = RunBounded(launch, kBound);
    ExpectEndedAlone(ended);
    return ended;
  }
};

TEST_P(HostilePerProgram, AReadOnlyFileInAWritableDirectoryIsKept) {
  const std::string name = Swap() + "/QAV00000.IMG";
  std::ofstream(name) << "keep me\n";
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(Swap(), fs::perms::all);
  const TreeRecord before = Tree();

  const std::optional<Ended> ended = RunAsNobody();
  if (!ended) GTEST_SKIP() << "nobody cannot reach the program here";
  EXPECT_EQ(ended->exit_code, 0) << ended->err;
  ExpectErrorLine("OOPS!:1:1");
  EXPECT_EQ(TreeDifference(before, Tree()), "");
}

TEST_P(HostilePerProgram, AReadOnlyDirectoryFailsTheFirstStore) {
  fs::permissions(Swap(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  const TreeRecord before = Tree();

  const std::optional<Ended> ended = RunAsNobody();
  if (!ended) GTEST_SKIP() << "nobody cannot reach the program here";
  EXPECT_EQ(ended->exit_code, 0) << ended->err;
  EXPECT_EQ(ended->err, "");
  ExpectErrorLine("OOPS!:1:1");
  EXPECT_EQ(TreeDifference(before, Tree()), "");
}

TEST_P(HostilePerProgram, AWriteBeyondTheFileSizeLimitFailsLikeAFullDisk) {
  // fxshow's first image is about 42 KB; winstack's third, about 32 KB, is its
  // first written in strips. The screenshot stays below either limit.
  const bool fxshow = std::string(GetParam().name) == "fxshow";
  const uint64_t limit = fxshow ? 30000 : 4096;
  Launch launch = Headless(GetParam(), "\\e");
  launch.file_size_limit = limit;
  const TreeRecord before = Tree();

  const Ended ended = RunBounded(launch, kBound);
  ExpectEndedAlone(ended);
  EXPECT_EQ(ended.exit_code, 0) << "not killed by SIGXFSZ; " << ended.err;
  ExpectErrorLine("OOPS!:1:1");
  EXPECT_EQ(TreeDifference(OutsideSwap(before), OutsideSwap(Tree())), "");
  // The file the store could not finish is erased: none is cut at the limit.
  for (const auto& entry : fs::directory_iterator(Swap())) {
    EXPECT_LT(entry.file_size(), limit) << entry.path();
  }
  if (fxshow) {
    EXPECT_TRUE(fs::is_empty(Swap()));
  }
}

// How this machine lets a test mount a file system of its own: as root in a
// mount namespace, or as anyone in a user namespace; empty when neither works.
std::vector<std::string> MountNamespaceCommand() {
  for (std::vector<std::string> cmd : {std::vector<std::string>{"/usr/bin/unshare", "-m"},
                                       std::vector<std::string>{"/usr/bin/unshare", "-rm"}}) {
    std::vector<std::string> probe = cmd;
    probe.insert(probe.end(), {"/bin/sh", "-c", "mount -t tmpfs -o size=4k probe /mnt"});
    if (access(probe[0].c_str(), X_OK) != 0) continue;
    const Ended ended =
        RunBounded({.dir = "/", .argv = probe, .err_path = "/dev/null"}, std::chrono::seconds(10));
    if (ended.exit_code == 0) return cmd;
  }
  return {};
}

TEST_P(HostilePerProgram, AFullSmallFileSystemFailsAStoreCleanly) {
  std::vector<std::string> argv = MountNamespaceCommand();
  if (argv.empty()) GTEST_SKIP() << "no small file system can be mounted here";
  // 64 KB: room for fxshow's first image, not for its second; winstack's eight
  // fill it before its first screen is over.
  const Launch run = Headless(GetParam(), "\\e");
  argv.insert(argv.end(),
              {"--propagation", "private", "/bin/sh", "-c",
               "mount -t tmpfs -o size=64k regionfx \"$0\" && cd \"$0\" && exec \"$@\"", Swap()});
  argv.insert(argv.end(), run.argv.begin(), run.argv.end());
  const TreeRecord before = Tree();

  const Ended ended = RunBounded({.dir = Swap(), .argv = argv, .err_path = ErrPath()}, kBound);
  ExpectEndedAlone(ended);
  EXPECT_EQ(ended.exit_code, 0) << ended.err;
  ExpectErrorLine("OOPS!:1:1");
  EXPECT_EQ(TreeDifference(before, Tree()), "") << "all of it on the mounted file system";
}

// --- Two instances, and the break.

bool HasSwapFile(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("QAV", 0) == 0) return true;
  }
  return false;
}

TEST_P(HostilePerProgram, ASecondInstanceInTheSameDirectoryIsRefusedAtOnce) {
  Launch first = Headless(GetParam(), "");
  first.err_path = (root_ / "shots" / "first.txt").string();
  std::erase(first.argv, "--screenshot=" + Shot());  // the second one's is looked at
  int keys = -1;
  const pid_t owner = Start(first, &keys);
  ASSERT_TRUE(WaitUntil([&] { return HasSwapFile(Swap()); }, kBound)) << "the first never stored";
  const TreeRecord before = Tree();

  const Ended second = RunBounded(Headless(GetParam(), "\\e"), kBound);
  ExpectEndedAlone(second);
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err, "regionstore: swap directory " + Swap() + " is in use by process " +
                            std::to_string(owner) + " (" + GetParam().name +
                            "); its files are left alone\n");
  ExpectErrorLine("OOPS!:1:1");

  int status = 0;
  EXPECT_EQ(waitpid(owner, &status, WNOHANG), 0) << "the first one goes on";
  ExpectSigtermEnds(owner, keys, first.err_path);
  // The second touched nothing of the first's, nor anything else: the first's
  // files are still its own, each headed by its id.
  EXPECT_EQ(TreeDifference(OutsideSwap(before), OutsideSwap(Tree())), "");
  for (const auto& entry : fs::directory_iterator(Swap())) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string head(std::istreambuf_iterator<char>(in), {});
    const std::string name = entry.path().filename().string();
    ASSERT_GE(head.size(), 2u) << name;
    EXPECT_EQ(std::to_string(static_cast<uint8_t>(head[0])),
              std::to_string(std::stoi(name.substr(3, 5))))
        << name;
  }
}

TEST_P(HostilePerProgram, SigtermDuringTheStoresEndsTheProgram) {
  // Once the first file is there, both programs do little else than store and
  // recall for a while.
  for (const auto delay : {0ms, 2ms, 20ms}) {
    SCOPED_TRACE("SIGTERM " + std::to_string(delay.count()) + " ms after the first file");
    for (const auto& entry : fs::directory_iterator(Swap())) fs::remove(entry.path());
    const TreeRecord before = Tree();
    const Launch launch = Headless(GetParam(), "");
    int keys = -1;
    const pid_t pid = Start(launch, &keys);
    EXPECT_TRUE(WaitUntil([&] { return HasSwapFile(Swap()); }, kBound));
    std::this_thread::sleep_for(delay);
    ExpectSigtermEnds(pid, keys, launch.err_path);
    EXPECT_EQ(TreeDifference(OutsideSwap(before), OutsideSwap(Tree())), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HostilePerProgram, ::testing::ValuesIn(kPrograms), ProgramName);

}  // namespace
}  // namespace regionfx_test
