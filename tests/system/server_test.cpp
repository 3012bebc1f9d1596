// These need with_nfs_server. Those of DyingServer leave it dead, so each gets its own.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include "agent/vfs/nfs_vfs.h"
#include "tests/support/items.h"
#include "tests/support/service.h"
#include "tests/system/share.h"

namespace {

using namespace Testing;
using testing::AllOf, testing::HasSubstr;

// Dir is a member, so each test has a new directory, and OnServer is settled before SetUp asks for
// it. Skipping there keeps the test's body from running.
class Server : public testing::Test {
protected:
  void SetUp() override {
    if (!Dir.OnServer) {
      GTEST_SKIP() << "Run this under tests/system/with_nfs_server.";
    }
  }

  const SharedDirectory Dir;
};

TEST_F(Server, HostMayBeNamedAndShareListsItsDirectories) {
  const std::string path = "nfs://localhost" + std::string(std::getenv("NFS_TEST_SECURE_EXPORT"));
  EXPECT_EQ(Dir.Browse({"ls", path}).ExitCode, 0);
  EXPECT_THAT(Dir.Browse({"ls", Dir.SharePath}).Lines, testing::Contains(testing::EndsWith(Dir.Folder.filename())));
}

TEST_F(Server, ListsAnExportWithoutTheSizeAndTimeThatItsHostDoesNotGive) {
  EXPECT_THAT(Dir.Browse({"ls", "nfs://" + Dir.Host}).Lines, testing::Contains("share\t-\t-\t" + Dir.ShareName));
}

TEST_F(Server, RefusedMountHintsAtPrivilegedPorts) {
  const std::string path = "nfs://127.0.0.1" + std::string(std::getenv("NFS_TEST_SECURE_EXPORT"));
  // A capability outside the bounding set is not regained on exec, even by root. The program thus
  // cannot bind a port below 1024, which the export used here insists on.
  const ProgramResult result = RunProgram({"setpriv", "--bounding-set", "-net_bind_service", BROWSE_PATH, "ls", path});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_THAT(result.Errors, AllOf(HasSubstr(path), HasSubstr("privileged port")));
}

// Perl marks descriptors above $^F close-on-exec. Raising it to 255 lets the listening socket
// outlive the exec, and the kernel goes on completing connections that nobody accepts.
TEST_F(Server, HostThatIsDownOrHasASilentPortMapperSaysSo) {
  // A listener on the port mapper's port that takes connections and never answers, and then runs the command.
  constexpr char SilentPortMapper[] = R"(perl -MIO::Socket::INET -e '$^F = 255;
    my $socket = IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1:111") or die "listen: $!";
    exec @ARGV' )";
  const struct {
    const char* Listener;
    const char* Host;
    const char* Options;
    const char* Reason;
  } cases[] = {
      {"", "127.0.0.1", "", "Connection refused"},
      {"", "10.1.1.1", "", "Network is unreachable"},
      {SilentPortMapper, "127.0.0.1", "--timeout 1 ",
       "Timed out: the port mapper of '127.0.0.1' did not answer within 1000 ms"},
  };
  for (const auto& test : cases) {
    const std::string path = "nfs://" + std::string(test.Host) + "/share";
    SCOPED_TRACE(test.Reason);
    // In a further namespace, where nothing else listens and only the loopback has a route.
    const ProgramResult result =
        RunProgram({"unshare", "--net", "sh", "-c",
                    "ip link set lo up && exec " + std::string(test.Listener) + "\"$0\" " + test.Options + "ls " + path,
                    BROWSE_PATH});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_THAT(result.Errors, AllOf(HasSubstr(path), HasSubstr(test.Reason)));
  }
}

class DyingServer : public Server {
protected:
  /// Sends `signal` in the middle of a listing. That listing and the next must end with an error item.
  void ExpectErrorItemsAfter(int signal, const std::string& reason) {
    Dir.AddFiles(2000);
    const LoadedAgent agent(Agent::MakeNfsVfs({}, std::chrono::seconds(3)));
    // The first pass loses the server on the way, so it must hold at least one file before the
    // error item. The second asks the same agent with the server already gone, and gets the error
    // item alone. Both requests still succeed as such.
    for (const bool running : {true, false}) {
      ItemRecorder got;
      // Sends the signal from inside the listing, at its first item. A signal that was sent gives
      // false, so the listing goes on into the silence; one that could not be sent stops it, and
      // the size check below then fails.
      got.ShallStop = [&](std::size_t count) { return running && count == 1 && !Silence(signal); };
      EXPECT_EQ(ResultOf([&](auto& h) {
                  return agent.GetNfsProvider().GetChildren(MakeHumanPathKey(Dir.Path), Context, got, h);
                }),
                Common::Success);
      ASSERT_EQ(got.Items.size() > 1, running);
      EXPECT_THAT(testing::PrintToString(Agent::GetItemError(*got.Items.back())),
                  AllOf(HasSubstr(Dir.Path), HasSubstr(reason)));
    }
  }

  static bool Silence(int signal) {
    const std::string server = std::getenv("NFS_TEST_SERVER");
    const bool sent = kill(std::stoi(server), signal) == 0;
    // Unlike a kill, a stop takes hold only once the server has been scheduled.
    for (char state = 0; sent && signal == SIGSTOP && state != 'T'; std::this_thread::yield()) {
      // The line starts like "123 (name) T", so the state is the third word, provided that the
      // name has no space.
      std::string skipped;
      std::ifstream("/proc/" + server + "/stat") >> skipped >> skipped >> state;
    }
    return sent;
  }
};

// A stopped server keeps its connections but answers nothing, so the client must run into its 3
// second limit. A killed one has its connections closed by the kernel.
TEST_F(DyingServer, Stopped) { ExpectErrorItemsAfter(SIGSTOP, "did not answer within 3000 ms"); }
TEST_F(DyingServer, Killed) { ExpectErrorItemsAfter(SIGKILL, "cannot be reached"); }

TEST_F(DyingServer, StoppedIsWaitedForOnceWhateverTheCaseOfItsName) {
  const LoadedAgent agent(Agent::MakeNfsVfs({}, std::chrono::seconds(3)));
  ASSERT_TRUE(Silence(SIGSTOP));
  // The order matters: the first name pays for the time-out, and the second, the same but for its
  // case, must be refused from memory by the same agent.
  for (const auto& [host, reason] : {std::pair{"localhost", "the NFS server did not answer within 3000 ms"},
                                     std::pair{"LocalHost", "was silent before, and is not asked again"}}) {
    ItemRecorder got;
    const std::string path = "nfs://" + std::string(host) + Dir.ShareName;
    EXPECT_EQ(
        ResultOf([&](auto& h) { return agent.GetNfsProvider().GetChildren(MakeHumanPathKey(path), Context, got, h); }),
        Common::Success);
    ASSERT_EQ(got.Items.size(), 1U);
    EXPECT_THAT(testing::PrintToString(Agent::GetItemError(*got.Items.front())), HasSubstr(reason)) << host;
  }
}

TEST_F(DyingServer, StoppedDuringATreeIsWaitedForOnce) {
  constexpr int Width = 50;
  for (int outer = 0; outer < Width; ++outer) {
    for (int inner = 0; inner < Width; ++inner) {
      std::filesystem::create_directories(Dir.Folder / std::to_string(outer) / std::to_string(inner));
    }
  }
  constexpr auto Timeout = std::chrono::seconds(3);
  RunningProgram tree(
      {BROWSE_PATH, "--host", Dir.Host, "--timeout", std::to_string(Timeout.count()), "tree", Dir.Path});
  // The first lines come once the tree is well under way.
  std::string line;
  ASSERT_TRUE(tree.ReadLine(line));
  ASSERT_TRUE(Silence(SIGSTOP));
  const auto stopped = std::chrono::steady_clock::now();
  // One wait of 3 seconds fits under the limit of 6, two do not.
  const ProgramResult result = tree.Finish();
  // The directories left would each wait a time-out, were the server asked again.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2 * Timeout);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_THAT(result.Errors, HasSubstr("did not answer within 3000 ms"));
  // The tree holds 50 outer and 50 * 50 inner directories, 2550 in all. Fewer lines show that the
  // stop cut it short.
  EXPECT_LT(result.Lines.size(), Width * (Width + 1));
}

} // namespace
