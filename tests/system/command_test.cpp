/*
 * Runs the browse program with many command lines and compares its output lines, error text and
 * exit code with expected ones. The folders for these runs are built on disk first, with levels
 * for host, share and directory. Further tests call the agent's own functions directly: those that
 * write times, find the share in a path and build a child's paths. Their results are held against
 * the C library, fixed values or the same text composed in one piece.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include <gmock/gmock.h>

#include "agent/browse/output.h"
#include "agent/vfs/names.h"
#include "agent/vfs/nfs_vfs.h"
#include "agent/vfs/paths.h"
#include "core/common/uri/utils.h"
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
  // The lines must be exactly the tree, in this order, so nothing that --verbose adds may appear
  // among them.
  EXPECT_THAT(dir.Browse({"--verbose", "tree"}).Lines,
              ElementsAre("NFS folders (root)", "  host (host)", "    share (share)", "      directory (dir)",
                          "        0 (file)"));
}

TEST(Command, ALocalFolderHasOnlyDirectoriesForHostsAndShares) {
  namespace fs = std::filesystem;
  const SharedDirectory dir;
  dir.AddFiles(1);
  // The folder ends in host/share/directory, so its parent is the share, the next one up the host,
  // and the one above that holds the hosts.
  const fs::path share = dir.Folder.parent_path();
  const fs::path host = share.parent_path();
  for (const fs::path& level : {host.parent_path(), host}) {
    std::ofstream(level / "stray.txt");
    // The target is a real directory, so this shows that a link is not taken for a host or a share
    // even then.
    fs::create_directory_symlink(host, level / "link");
  }
  std::ofstream(share / "file.txt");

  EXPECT_THAT(dir.Browse({"tree"}).Lines,
              ElementsAre("NFS folders (root)", "  host (host)", "    share (share)", "      directory (dir)",
                          "        0 (file)", "      file.txt (file)"));
  // Leaving such entries out of a listing is not enough: naming one directly must fail too.
  for (const std::string path : {"nfs://stray.txt", "nfs://link", "nfs://host/stray.txt", "nfs://host/link"}) {
    for (const char* command : {"select", "show", "ls"}) {
      const ProgramResult result = dir.Browse({command, path});
      EXPECT_EQ(result.ExitCode, 1) << command << " " << path;
      EXPECT_THAT(result.Lines, testing::IsEmpty()) << command << " " << path;
      EXPECT_THAT(result.Errors, testing::HasSubstr("Only a directory can be a")) << command << " " << path;
    }
  }
}

// Whether `text` holds a control character other than the end of a line.
bool HasControlCharacter(const std::string& text) {
  // Where char is signed, the bytes of a UTF-8 letter are negative. The cast keeps 0xC3 at 195,
  // where it would otherwise count as below 0x20. A tab is a control character here.
  return std::ranges::any_of(text,
                             [](char c) { return (c != '\n' && static_cast<unsigned char>(c) < 0x20) || c == 0x7F; });
}

TEST(Command, NamesWhatItCannotTakeAndExitsWithItsCode) {
  namespace fs = std::filesystem;
  const std::string host = "host\t-\t-\t";
  // A local folder of hosts, whose names may hold what a host name may not.
  const SharedDirectory dir;
  const fs::path folder = dir.Folder.parent_path().parent_path().parent_path();
  const std::string local = folder.string();
  for (const char* name : {"h/s/top", "a:b/s", "h/many/big"}) {
    fs::create_directories(folder / name);
  }
  for (const char* name : {"  sibling (file)", "trailing  ", "\xC2\xA0lead", "mid  dle"}) {
    std::ofstream(folder / "h/s/top" / name);
  }
  // Counting from 0 to 5000 makes 5001 files, one more than the limit. The tree of h/many then has
  // 5001 lines: the directory big and 5000 files.
  for (int file = 0; file <= 5000; ++file) {
    std::ofstream(folder / "h/many/big" / std::to_string(file));
  }

  // Code 2 goes with a refused command line, and no lines are printed then. Code 0 can come with a
  // message too: ls without a host names --host, and a limit that is reached names its directory.
  const struct {
    Strings Arguments;
    std::string Named; ///< What stderr holds; if empty, stderr must be.
    int ExitCode;
    testing::Matcher<const Strings&> Listed = testing::IsEmpty();
  } cases[] = {
      {{}, "subcommand", 2},
      {{"dance"}, "dance", 2},
      {{"--local", "/", "frobnicate"}, "frobnicate", 2},
      {{"frobnicate", "ls"}, "frobnicate", 2},
      {{"addons", "frobnicate"}, "frobnicate", 2},
      {{"dance", "show"}, "dance", 2},
      {{"--", "dance"}, "expected: dance\n", 2},
      {{"show"}, "PATH", 2},
      {{"ls", "/etc"}, "'/etc'", 2},
      {{"ls", "nfs://a", "nfs://b"}, "PATH", 2},
      {{"--timeout", "0", "ls"}, "--timeout", 2},
      {{"--timeout", "nan", "ls"}, "--timeout", 2},
      {{"--local", "/no/such/folder", "ls"}, "/no/such/folder", 2},
      {{"--local", "/", "--host", "a", "ls"}, "--local", 2},
      // A host is refused as it would be in a path, though already as the command line is read.
      {{"--host", "a/b", "ls"}, "'a/b'", 2},
      {{"--host", "h:2049", "ls"}, "A port is not supported", 2},
      {{"--host", "someone@h", "ls"}, "A user is not supported", 2},
      {{"--host", "[::1]", "ls"}, "An IPv6 address is not supported", 2},
      {{"--host", "fe80::1%eth0", "ls"}, "An IPv6 address is not supported", 2},
      {{"--host", "a b", "ls"}, "'a b' is no host name", 2},
      {{"--host", "a\nb", "ls"}, "'a\\nb' is no host name", 2},
      {{"--host", "a\x7F", "ls"}, "'a\\x7f' is no host name", 2},
      // So is a PATH's, with the same words.
      {{"ls", "nfs://127.0.0.1:2049/x"}, "PATH: A port is not supported: '127.0.0.1:2049'", 2},
      {{"show", "nfs://localhost:/x"}, "A port is not supported", 2},
      {{"ls", "nfs://someone@127.0.0.1/x"}, "A user is not supported", 2},
      {{"select", "nfs://h/x", "nfs://someone@[::1]:2049/x"}, "A user is not supported", 2},
      {{"ls", "nfs://[::1]/x"}, "An IPv6 address is not supported", 2},
      {{"tree", "nfs://[::1]:2049"}, "An IPv6 address is not supported", 2},
      {{"ls", "nfs://::1/x"}, "An IPv6 address is not supported", 2},
      {{"ls", "nfs://fe80::1%eth0/x"}, "An IPv6 address is not supported", 2},
      {{"ls", "nfs:///x"}, "PATH: '' is no host name", 2},
      {{"ls", "nfs://a b/x"}, "'a b' is no host name", 2},
      {{"--local", local, "ls", "nfs:///h"}, "PATH: '' is no host name", 2},
      // A local folder's hosts are its directories.
      {{"--local", local, "ls", "nfs://a:b"}, "", 0, ElementsAre(StartsWith("share\t"))},
      // Arguments are echoed as names are listed.
      {{"ls", "\x1B[31mbad"}, "PATH: '\\x1b[31mbad' does not have the form", 2},
      {{"ls", "a\nb"}, "PATH: 'a\\nb' does not have the form", 2},
      {{"--local", "/no/such\tfolder\x1B", "ls"}, "/no/such\\tfolder\\x1b", 2},
      {{"--bad\x1B", "ls"}, "--bad\\x1b", 2},
      {{"ls"}, "--host", 0},
      {{"ls", "nfs://"}, "--host", 0},
      {{"--host", "a", "--host", "b", "--host", "a", "ls"}, "", 0, ElementsAre(host + "a", host + "b")},
      {{"--host", "a", "--host", "A", "ls", "nfs://"}, "", 0, ElementsAre(host + "a")},
      // No name reads as deeper than it is, nor as of another type.
      {{"--local", local, "tree", "nfs://h/s"},
       "",
       0,
       ElementsAre("top (dir)", "  \\x20\\x20sibling (file) (file)", "  mid  dle (file)", "  trailing\\x20\\x20 (file)",
                   "  \\xc2\\xa0lead (file)")},
      // Each limit names its directory.
      {{"--local", local, "tree", "nfs://h/many"},
       "The limit of 5000 items was reached in 'nfs://h/many/big'",
       0,
       testing::SizeIs(5001)},
      {{"--local", local, "ls", "--paged", "nfs://h/many/big"},
       "The limit of 5000 items was reached in 'nfs://h/many/big'",
       0,
       testing::SizeIs(5000)},
  };
  // The row is copied and not bound by reference because the program's path is inserted into its
  // arguments.
  for (auto [command, named, exitCode, listed] : cases) {
    command.insert(command.begin(), BROWSE_PATH);
    const ProgramResult result = RunProgram(command);
    EXPECT_EQ(result.ExitCode, exitCode) << testing::PrintToString(command);
    // Nothing was looked up.
    const testing::Matcher<std::string> complaint =
        testing::AllOf(testing::HasSubstr(named), testing::Not(testing::HasSubstr("cannot be")));
    // An empty text is found in any other, so a row that expects silence is compared with the
    // empty string instead.
    EXPECT_THAT(result.Errors, named.empty() ? testing::Eq("") : complaint) << testing::PrintToString(command);
    EXPECT_FALSE(HasControlCharacter(result.Errors)) << testing::PrintToString(command);
    EXPECT_THAT(result.Lines, listed) << testing::PrintToString(command);
  }
}

// What the listing printed when the C library wrote its times.
std::string TimeByTheCLibrary(std::time_t time) {
  std::tm fields{};
  std::array<char, 32> text{};
  // gmtime_r gives null when the year does not fit in an int, and the bare number is returned
  // then. The longest date, with a sign and ten digits of year, has 27 characters and fits in the
  // 32.
  const bool written = gmtime_r(&time, &fields) && std::strftime(text.data(), text.size(), "%FT%TZ", &fields) != 0;
  return written ? text.data() : std::to_string(time);
}

// 4107542400 is 1 March 2100, the day after 28 February, as that year has no leap day.
// -62162035201 is the last second of 29 February in the year 0, which has one. 67768036191676799
// and the number after it lie on either side of the last second whose year fits.
TEST(Command, WritesTimesAsTheCLibraryDoes) {
  // Leap days, the years 0 and -1, five digits, and both ends of the calendar and of the type.
  std::vector<std::time_t> times = {0,
                                    -1,
                                    951782400,
                                    951868799,
                                    4107542400,
                                    -62167219200,
                                    -62167219201,
                                    -62162035201,
                                    253402300800,
                                    67767976233532799,
                                    67768036191676799,
                                    67768036191676800,
                                    -67768040609740800,
                                    -67768040609740801,
                                    LLONG_MIN,
                                    LLONG_MAX};
  std::mt19937_64 random(15);
  // 2 to the 36th seconds is about 2,200 years either way and 2 to the 46th over two million, so
  // those times fall within the calendar. Of the full range less than one in a hundred does, and
  // the rest test the bare number. The lower bound -LLONG_MAX does not overflow; LLONG_MIN itself
  // is in the list above.
  for (const std::time_t range : {std::time_t{1} << 36, std::time_t{1} << 46, std::time_t{LLONG_MAX}}) {
    std::uniform_int_distribution<std::time_t> pick(-range, range);
    std::generate_n(std::back_inserter(times), 20'000, [&] { return pick(random); });
  }
  for (const std::time_t time : times) {
    // The tab is there first to show that AppendTime adds to the text and does not replace it.
    std::string text = "\t";
    Agent::AppendTime(text, time);
    // ASSERT stops at the first mismatch, which might otherwise be reported for thousands of the
    // 60,016 times.
    ASSERT_EQ(text, "\t" + TimeByTheCLibrary(time)) << time;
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
    // The last element is joined to a prefix made of those before it. For the location {h} the
    // prefix is empty, so the host's own path is tested.
    EXPECT_EQ(Agent::LocateInExports(Agent::SplitPath(parent.GetVfsPath(location.back())), exports), location);
  }
  // The path /srv lies above the only export and within none, so there is no share to give and the
  // call throws.
  EXPECT_TRUE(Thrown([] { return Agent::LocateInExports({"h", "srv"}, {"/srv/data"}); }).Failed());
}

TEST(Paths, AChildsPathsAreItsParentsWithItsName) {
  const Agent::PathPrefix parent({"h", "/srv", "a b"});
  // Plain, reserved and percent signs, UTF-8, a stray byte, and an export's leading slash.
  for (const std::string name : {"x.txt", "a?b#c%d&e=f+g@h;i:j", "\xc3\xa9t\xc3\xa9", "\xff\x01~", "/"}) {
    // The name / adds nothing after the separating slash, so the expected path ends in that slash.
    const std::string element = name == "/" ? "" : name;
    // The expected path is encoded in one piece, so joining parent and name must neither encode a
    // part twice nor leave one unencoded.
    EXPECT_EQ(parent.GetVfsPath(name),
              u"pelk:/nfs?" + Common::WidenNarrowText(Common::EncodeSymbols("nfs://h/srv/a b/" + element, 0)))
        << name;
    EXPECT_EQ(parent.GetNativePath(name), Agent::TextFromBytes("nfs://h/srv/a b/" + element)) << name;
  }
}

} // namespace
