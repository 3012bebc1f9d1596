// These run twice: over the local file system, and against a real server.

#include <fstream>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "agent/vfs/names.h"
#include "tests/support/items.h"
#include "tests/support/service.h"
#include "tests/system/share.h"

namespace {

using namespace Testing;
using namespace std::string_literals;
using testing::AllOf, testing::Contains, testing::ElementsAre, testing::EndsWith, testing::HasSubstr, testing::IsEmpty,
    testing::StartsWith, testing::UnorderedElementsAre;
namespace fs = std::filesystem;

// Googletest builds a new fixture for each test, so each has a SharedDirectory of its own.
class Browse : public testing::Test {
protected:
  /// The output of a run that must go well and say nothing else.
  Strings Lines(const Strings& arguments) const {
    const ProgramResult result = Dir.Browse(arguments);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Errors, "");
    return result.Lines;
  }

  static auto Line(const std::string& type, const std::string& name) {
    // Only the first and last columns are checked. The size and time between them stay open, since
    // a directory's depend on the file system and the moment.
    return AllOf(StartsWith(type + "\t"), EndsWith("\t" + name));
  }

  const SharedDirectory Dir;
};

TEST_F(Browse, ListsEveryLevelWithTrueSizesAndTimes) {
  fs::create_directory(Dir.Folder / "sub");
  std::ofstream(Dir.Folder / "sub/inner");
  std::ofstream(Dir.Folder / "large");
  // 5,000,000,000 does not fit in 32 bits, so a truncated size would show.
  fs::resize_file(Dir.Folder / "large", 5'000'000'000);
  fs::create_symlink("sub", Dir.Folder / "link");
  // The first entry is the access time and the second the modification time, so a mix-up would
  // print 1970. The expected 01:46:40 holds only if the nanoseconds, just under a second, are
  // dropped and not rounded up.
  const timespec times[] = {{1, 0}, {1'000'000'000, 999'999'999}};
  for (const char* name : {"large", "link"}) {
    // Without AT_SYMLINK_NOFOLLOW the time would be set on sub and not on the link itself.
    utimensat(AT_FDCWD, (Dir.Folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }

  EXPECT_THAT(Lines({"ls"}), ElementsAre(Line("host", Dir.Host)));
  EXPECT_THAT(Lines({"ls", "nfs://" + Dir.Host + "/"}), Contains(Line("share", Dir.ShareName)));
  // The link is listed as a file of 3 bytes, the length of its target's name, sub. The two slashes
  // at the end of the path must not change the listing.
  EXPECT_THAT(Lines({"ls", Dir.Path + "//"}),
              UnorderedElementsAre("file\t5000000000\t2001-09-09T01:46:40Z\tlarge",
                                   "file\t3\t2001-09-09T01:46:40Z\tlink", Line("dir", "sub")));
  EXPECT_THAT(Lines({"tree", Dir.Path}), ElementsAre("large (file)", "link (file)", "sub (dir)", "  inner (file)"));
  EXPECT_THAT(Lines({"show", Dir.Path + "/large"}),
              AllOf(Contains("  Size (y) = 5000000000"), Contains("  ModificationTime (x) = 1000000000"),
                    Contains("  NativePath (Common::String) = " + Dir.Path + "/large"),
                    Contains(StartsWith("parent: tvk::nfs::dir pelk:/nfs?nfs%3a%2f%2f"))));
  EXPECT_THAT(
      Lines({"show", Dir.SharePath}),
      AllOf(Contains("name: " + Dir.ShareName), Contains("parent: tvk::nfs::host pelk:/nfs?nfs%3a%2f%2f" + Dir.Host)));
}

TEST_F(Browse, EveryNameIsListedAndItsKeyOpensItAgain) {
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) {
    // The bytes 1 to 255 make a name of 255, the longest that common Linux file systems allow.
    // Zero and the slash cannot occur in a name, so an underscore stands in for the slash.
    everyByte += byte == '/' ? '_' : static_cast<char>(byte);
  }
  // Some of these look like percent escapes, and some are not UTF-8: an overlong slash, an encoded
  // surrogate, a lone continuation byte and a cut-off sequence. Each has to survive the way into
  // text and back.
  const std::set<std::string> names = {" ",
                                       "...",
                                       "100%",
                                       "%2e%2e",
                                       "a^b?c#d",
                                       "\xC3\xA9",
                                       "\xC0\xAF",
                                       "\xED\xB2\x80",
                                       "\xF0\x9F\x98\x80",
                                       "\xF0\x9F\x98\x80\x80",
                                       "\x80",
                                       "\xE2\x82",
                                       "\t\n\\\x1B\xFF\xC2\x9B",
                                       everyByte};
  for (const std::string& name : names) {
    // Each directory holds one of the same name, so finding that name behind a key proves that the
    // key opened the right directory.
    fs::create_directories(Dir.Folder / name / name);
  }

  const LoadedAgent agent(Dir.MakeVfs());
  const auto childrenOf = [&](const Gtob::Gxt::ItemKey& key) {
    ItemRecorder children;
    ThrowIfFailed(ResultOf([&](auto& h) { return agent.GetNfsProvider().GetChildren(key, Context, children, h); }));
    return std::move(children.Items);
  };
  std::set<std::string> listed;
  for (const auto& item : childrenOf(MakeHumanPathKey(Dir.Path))) {
    const std::string name = Agent::BytesFromText(item->GetDisplayName());
    listed.insert(name);
    const auto nativePath = Agent::GetAttribute<Common::String>(item->GetData().get(), "NativePath");
    // The item's own key and one made from its NativePath must both lead to the item with the same
    // key.
    for (const auto& key : {item->GetKey(), MakeKey(nativePath, "tvk::nfs::human_path")}) {
      ItemRecorder again;
      ThrowIfFailed(ResultOf([&](auto& h) { return agent.GetNfsProvider().GetItem(key, Context, again, h); }));
      EXPECT_EQ(again.Items.at(0)->GetKey(), item->GetKey()) << name;
      EXPECT_EQ(childrenOf(key).at(0)->GetDisplayName(), item->GetDisplayName()) << name;
    }
  }
  EXPECT_EQ(listed, names);
  const std::string escaped = R"(\t\n\\\x1b\xff\xc2\x9b)";
  // Some names hold a line feed, so the count is right only if that byte is escaped and each name
  // stays on one line.
  EXPECT_THAT(Lines({"ls", Dir.Path}),
              AllOf(testing::SizeIs(names.size()), Contains(Line("dir", "\xC3\xA9")), Contains(Line("dir", escaped))));
  // The name stands whole in its attributes, on their lines.
  EXPECT_THAT(Lines({"show", Dir.Path + "/\t\n\\\x1B\xFF\xC2\x9B"}),
              AllOf(testing::Each(testing::Not(HasSubstr("\x1B"))), Contains("    0 (Common::String) = " + escaped),
                    Contains("  NativePath (Common::String) = " + Dir.Path + "/" + escaped)));
}

TEST_F(Browse, PagesGiveWhatOneRequestGivesUpToTheLimit) {
  for (const int files : {0, 200, 250, 5001}) {
    const SharedDirectory dir;
    dir.AddFiles(files);
    const ProgramResult whole = dir.Browse({"ls", dir.Path});
    const ProgramResult paged = dir.Browse({"ls", "--paged", dir.Path});
    EXPECT_EQ(whole.ExitCode + paged.ExitCode, 0);
    // The set drops repeats, so an entry given twice would lower the count. With 5001 files, one
    // past the limit, 5000 lines are expected together with the notice.
    EXPECT_EQ(std::set(whole.Lines.begin(), whole.Lines.end()).size(), std::min(files, 5000));
    EXPECT_EQ(paged.Lines, whole.Lines);
    EXPECT_EQ(paged.Errors, whole.Errors);
    EXPECT_EQ(whole.Errors.find("limit of 5000") != std::string::npos, files > 5000);
  }
}

TEST_F(Browse, SelectsSharesDirectoriesAndFilesButNoHost) {
  Dir.AddFiles(1);
  EXPECT_THAT(Lines({"select", Dir.SharePath, Dir.Path, Dir.Path + "/0"}),
              ElementsAre("share\t" + Dir.SharePath, "dir\t" + Dir.Path, "file\t" + Dir.Path + "/0"));

  // The refused host makes the exit code 1 but does not stop the run: the directory after it is
  // still selected.
  const ProgramResult mixed = Dir.Browse({"select", "nfs://" + Dir.Host, Dir.Path});
  EXPECT_EQ(mixed.ExitCode, 1);
  EXPECT_THAT(mixed.Errors, HasSubstr("no protector"));
  EXPECT_THAT(mixed.Lines, ElementsAre("dir\t" + Dir.Path));
}

TEST_F(Browse, FailureNamesThePathAndTheReason) {
  Dir.AddFiles(1);
  // The link points to the root directory. If it were followed, /link/etc would list a folder
  // outside the share.
  fs::create_directory_symlink("/", Dir.Folder / "link");
  const std::pair<std::string, std::string> cases[] = {
      {Dir.Path + "/missing ^100%", "No such file or directory"},
      {Dir.SharePath + "-missing", "No such"},
      {Dir.Path + "/" + std::string(5000, 'x'), "File name too long"},
      {Dir.Path + "/0", "Not a directory"},
      {Dir.Path + "/link", "Not a directory"},
      {Dir.Path + "/link/etc", "Not a directory"},
      {Dir.Path + "/../..", "element '..'"},
      {Dir.Path + "/./0", "element '.'"},
  };
  for (const auto& [path, reason] : cases) {
    const ProgramResult result = Dir.Browse({"ls", "--paged", path});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_THAT(result.Lines, IsEmpty());
    EXPECT_THAT(result.Errors, AllOf(HasSubstr("'" + path + "'"), HasSubstr(reason)));
  }
}

TEST_F(Browse, NoKeyLeadsOutsideTheShare) {
  const LoadedAgent agent(Dir.MakeVfs());
  const std::string encoded = "pelk:/nfs?" + Dir.Path;
  // The s suffix keeps the zero byte inside the string; a plain literal would end before it. The
  // escaped forms hide a parent element, a slash and a zero byte, and %zz is no valid escape.
  for (const std::string& path : {encoded + "/%2e%2e", encoded + "%2f..%2f..", encoded + "%00x", encoded + "/%zz",
                                  Dir.Path + "\0x"s, "pelk:/nfs?/etc"s, "/etc"s, ""s}) {
    ItemRecorder got;
    ThrowIfFailed(
        ResultOf([&](auto& h) { return agent.GetNfsProvider().GetItem(MakeHumanPathKey(path), Context, got, h); }));
    // The call itself succeeds and hands over an item that carries the error, so the failure is
    // looked for there.
    EXPECT_TRUE(Agent::GetItemError(*got.Items.at(0)).Failed()) << path;
  }
}

} // namespace
