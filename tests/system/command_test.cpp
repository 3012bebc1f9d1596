#include <gmock/gmock.h>

#include "agent/vfs/nfs_vfs.h"
#include "agent/vfs/paths.h"
#include "tests/support/errors.h"
#include "tests/support/items.h"
#include "tests/system/share.h"

namespace {

using namespace Testing;
using testing::ElementsAre, testing::StartsWith;

TEST(Command, ShowsTheAddonsAndTheWholeTree) {
  const SharedDirectory dir;
  dir.AddFiles(1);
  EXPECT_THAT(dir.Browse({"addons"}).Lines,
              ElementsAre(StartsWith("NfsVirtualRootAddon\t"), StartsWith("NfsItemProvider\t"),
                          StartsWith("NfsShareProtector\t"), StartsWith("NfsDirProtector\t"),
                          StartsWith("NfsFileProtector\t")));
  EXPECT_THAT(dir.Browse({"--verbose", "tree"}).Lines,
              ElementsAre("NFS folders (root)", "  host (host)", "    share (share)", "      directory (dir)",
                          "        0 (file)"));
}

TEST(Command, BadArgumentsExitWithTwo) {
  const Strings cases[] = {{},
                           {"dance"},
                           {"show"},
                           {"ls", "/etc"},
                           {"ls", "nfs://a", "nfs://b"},
                           {"--timeout", "0", "ls"},
                           {"--timeout", "nan", "ls"},
                           {"--host", "a/b", "ls"},
                           {"--local", "/no/such/folder", "ls"}};
  for (Strings command : cases) {
    command.insert(command.begin(), BROWSE_PATH);
    const ProgramResult result = RunProgram(command);
    EXPECT_TRUE(result.ExitCode == 2 && !result.Errors.empty()) << testing::PrintToString(command);
  }
}

TEST(Exports, TheLongestOneThatFitsIsTheShare) {
  const Strings nested = {"/srv", "/srv/data/", "/"};
  const struct {
    const char16_t* Path;
    Strings Exports;
    Agent::Location Location;
  } cases[] = {
      {u"nfs://h/srv/data/x", nested, {"h", "/srv/data/", "x"}},
      {u"nfs://h/srv/database", nested, {"h", "/srv", "database"}},
      {u"nfs://h/etc", nested, {"h", "/", "etc"}},
      {u"nfs://h//srv", nested, {"h", "/", "srv"}},
      {u"nfs://h/", nested, {"h", "/"}},
      {u"nfs://h", nested, {"h"}},
      {u"nfs://h/", {"/srv"}, {"h"}},
      {u"nfs://h//srv//x/", {"/srv"}, {"h", "/srv", "x"}},
  };
  for (const auto& [path, exports, location] : cases) {
    EXPECT_EQ(Agent::LocateInExports(Agent::SplitPath(path), exports), location);
    // The path that the entry then gives leads to the same place.
    const Agent::PathPrefix parent(Agent::Location(location.begin(), location.end() - 1));
    EXPECT_EQ(Agent::LocateInExports(Agent::SplitPath(parent.GetVfsPath(location.back())), exports), location);
  }
  EXPECT_TRUE(Thrown([] { return Agent::LocateInExports({"h", "srv"}, {"/srv/data"}); }).Failed());
}

} // namespace
