/*
 * Carries out the chosen command against the plug-in's item providers and prints the outcome. The
 * commands fetch through GetItem and GetChildren, which wait for the asynchronous requests with
 * Await and receive items through a Consumer. That splits error items from the rest. Failures go
 * to Report, which prints them and sets Failed, and this flag, which is not cleared again, decides
 * what Run returns.
 */
#include "agent/browse/browser.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <streambuf>

#include "agent/browse/attributes.h"
#include "agent/browse/components.h"
#include "agent/browse/output.h"
#include "agent/browse/recording_selection.h"
#include "agent/browse/requests.h"
#include "agent/vfs/names.h"
#include "agent/vfs/paths.h"
#include "enterprise/common/por/value_printer.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/limits.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/names.h"

namespace Agent {
namespace {

using namespace Gtob::Gxt;
using Async::ActionHandler;
using GctFileItemProvider::ChildrenLimit;
using GctFileItemProvider::PageSize;
namespace NfsItemType = GctFileItemProvider::NfsItemType;

constexpr RequestContext Context;

ItemKey MakeHumanPathKey(const std::string& path) { return {ItemID(TextFromBytes(path)), NfsItemType::HumanPath}; }

/// Prints what the printer of units writes, a line at a time, with each of its names and values escaped, so
/// that none can break a line or steer the terminal. The printer writes those as sequences of characters,
/// which reach xsputn, and ends a line with std::endl, which puts its one character on its own and, since
/// there is no buffer, reaches overflow.
class EscapedLines final : public std::streambuf {
public:
  EscapedLines() = default;
  EscapedLines(const EscapedLines&) = delete;
  EscapedLines& operator=(const EscapedLines&) = delete;

  /// Prints a line that was not ended.
  ~EscapedLines() override {
    if (!Line.empty()) {
      PrintLine(Line);
    }
  }

protected:
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    AppendEscapedForDisplay(Line, Common::StringFromUtf8(std::string_view(text, static_cast<std::size_t>(size))));
    // All of it counts as taken, since a smaller number would put the stream into a failed state
    // and end its output.
    return size;
  }

  int_type overflow(int_type character) override {
    if (character == '\n') {
      PrintLine(Line);
      Line.clear();
    } else if (!traits_type::eq_int_type(character, traits_type::eof())) {
      const char put = traits_type::to_char_type(character);
      xsputn(&put, 1);
    }
    // Turns eof into some other value, because eof as a result would tell the stream that the
    // write failed.
    return traits_type::not_eof(character);
  }

private:
  std::string Line;
};

} // namespace

/// Reports error items and passes on the others.
class Browser::Consumer final : public ItemConsumer {
public:
  Consumer(Browser& browser, const Receive& receive) : Owner(browser), Forward(receive) {}

  bool Consume(ItemPointer&& item) override {
    // An ordinary item lacks the error property and so yields success.
    if (const Common::Error error = GetItemError(*item); error.Failed()) {
      Owner.Report(error);
    } else {
      // Error items are left out of the count, which GetChildren compares with the page size and
      // the limit.
      ++Count;
      Forward(std::move(item));
    }
    return false;
  }

  // Runs over all pages, since GetChildren uses one Consumer for the whole listing.
  std::uint32_t Count = 0;

private:
  Browser& Owner;
  // A reference, so the function must outlive the Consumer.
  const Receive& Forward;
};

bool Browser::Run(const Options& options) {
  const std::vector<std::string>& paths = options.Paths;
  switch (options.Chosen) {
  case Options::Command::Addons: PrintAddons(); break;
  case Options::Command::Tree:
    if (paths.empty()) {
      // Without a path the first level comes from this add-on; PrintTree takes the deeper ones
      // from the NFS provider.
      PrintTree(Addons.GetProvider("NfsVirtualRootAddon"), MakeAgentRootKey());
    } else {
      PrintTree(GetNfsProvider(), MakeHumanPathKey(paths.front()));
    }
    break;
  case Options::Command::List: {
    if (paths.empty() && options.Hosts.empty() && !options.LocalFolder) {
      // Only a notice: the listing still runs, and the result does not become a failure.
      PrintNotice("No host is given: name one with --host, or serve a folder of hosts with --local");
    }
    std::string line; // kept, so that its room is made once
    GetChildren(GetNfsProvider(),
                paths.empty() ? GctFileItemProvider::MakeNfsRootKey() : MakeHumanPathKey(paths.front()), options.Paged,
                [&](const ItemPointer& item) {
                  line.clear();
                  AppendItemLine(line, *item, Omitted);
                  line += '\n';
                  PrintEndedLine(line);
                });
    break;
  }
  // The parser requires a PATH for this command and for select, so front() has an element.
  case Options::Command::Show: Show(paths.front()); break;
  case Options::Command::Select: Select(paths); break;
  }
  return !Failed;
}

void Browser::PrintAddons() const {
  for (const auto& addon : Addons.GetAddons()) {
    std::string line = addon->GetName() + "\tversion " + std::to_string(addon->GetVersion());
    // The two tests are independent, so an add-on that offers both gets both columns.
    if (Common::InterfaceCast<ItemProviderAddOn>(*addon)) {
      line += "\titem provider";
    }
    if (const Gtob::Gct::Protector* protector = Addons.FindProtector(*addon)) {
      line += "\tprotector of " + GetProtectedType(*protector) + "\t" + Common::GuidToString(protector->GetId());
    }
    PrintLine(line);
  }
}

// Walks depth first, without printing `top` itself. If its children are a and b, the stack holds
// b, a: a is popped and printed, its own children are put on top, and they come out before b.
void Browser::PrintTree(ItemProvider& provider, const ItemKey& top) {
  struct Node {
    Common::String Name;
    ItemKey Key;
    // Children of the top have 0, and each level adds two blanks of indentation.
    std::size_t Depth;
  };
  // The next to print is the last. Not a recursion, since the server decides how deep the tree is.
  std::vector<Node> pending;
  const auto addChildren = [&](ItemProvider& source, const ItemKey& parent, std::size_t depth) {
    // Marks where this parent's children begin, so that the sort leaves alone the nodes of other
    // parents that wait below them.
    const std::ptrdiff_t first = std::ssize(pending);
    GetChildren(source, parent, false, [&](const ItemPointer& item) {
      // Keeps only what printing and descending need, so the attributes of a large tree do not
      // pile up in memory.
      pending.push_back({item->GetDisplayName(), item->GetKey(), depth});
    });
    // Descending, because the last is taken first: names then print in ascending order.
    std::ranges::sort(pending.begin() + first, pending.end(), std::greater(), &Node::Name);
  };

  addChildren(provider, top, 0);
  while (!pending.empty()) {
    // Moved out before the pop, since addChildren grows the vector and could not refer to an
    // element in it.
    const auto [name, key, depth] = std::move(pending.back());
    pending.pop_back();
    // Blanks around the name would shift it in the tree.
    PrintLine(std::string(2 * depth, ' ') + EscapeForDisplay(name, EdgeBlanks::Escaped) + " (" +
              std::string(GetShortType(key.GetType())) + ")");
    // A file has nothing below it. Where a listing fails, GetChildren reports it and the walk goes
    // on with the next node.
    if (key.GetType() != NfsItemType::File) {
      addChildren(GetNfsProvider(), key, depth + 1);
    }
  }
}

void Browser::Show(const std::string& path) {
  const ItemPointer item = GetItem(path);
  // GetItem has reported the failure already.
  if (!item) {
    return;
  }
  const auto describe = [](const ItemKey& key) {
    return key.GetType() + " " + EscapeForDisplay(key.GetID().ToString());
  };
  PrintLine("name: " + EscapeForDisplay(item->GetDisplayName()));
  PrintLine("key: " + describe(item->GetKey()));
  for (const ItemKey& parent : item->GetParentKeys()) {
    PrintLine("parent: " + describe(parent));
  }
  if (const auto attributes = item->GetData()) {
    // The attributes repeat the name.
    EscapedLines lines;
    // Declared after `lines`, so it is destroyed first, and the buffer then prints what is left of
    // an unended line.
    std::ostream text(&lines);
    Por::Util::PrintUnit(*attributes, "", text, true);
  }
}

void Browser::Select(const std::vector<std::string>& paths) {
  // One record collects the inclusions of all paths, so the list is printed after the last path
  // has been tried.
  RecordingSelection record;
  for (const std::string& path : paths) {
    const ItemPointer item = GetItem(path);
    if (!item) {
      continue;
    }
    // GetProtector throws std::runtime_error for a type that no add-on protects. Catching it here,
    // inside the loop, lets the remaining paths still be selected.
    try {
      const ItemKey key = item->GetKey();
      const auto selection = Addons.GetProtector(key.GetType()).CreateSelection(record);
      Report(Await([&](ActionHandler& handler) { return selection->Include(key, item->GetData(), handler); }));
    } catch (const std::runtime_error& error) {
      PrintNotice("Cannot select '" + EscapeForDisplay(TextFromBytes(path)) + "': " + error.what());
      // Set here because this failure does not pass through Report.
      Failed = true;
    }
  }
  for (const auto& [key, attributes] : record.GetIncluded()) {
    // Without a NativePath the second column is empty, as GetAttribute then returns an empty
    // string.
    PrintLine(std::string(GetShortType(key.GetType())) + "\t" +
              EscapeForDisplay(GetAttribute<Common::String>(attributes.get(), "NativePath")));
  }
}

Browser::ItemPointer Browser::GetItem(const std::string& path) {
  ItemPointer found;
  // Needs a name of its own: the Consumer keeps a reference, and a lambda passed directly would
  // become a temporary function that is gone once the Consumer is constructed.
  const Receive keep = [&](ItemPointer item) { found = std::move(item); };
  Consumer consumer(*this, keep);
  Report(Await([&](ActionHandler& handler) {
    return GetNfsProvider().GetItem(MakeHumanPathKey(path), Context, consumer, handler);
  }));
  return found;
}

void Browser::GetChildren(ItemProvider& provider, const ItemKey& parent, bool paged, const Receive& receive) {
  Consumer consumer(*this, receive);
  // Filled by the first request if `paged` is set, and asked for the later pages. Declared after
  // the consumer, so that it is destroyed before it.
  std::unique_ptr<ItemUpdateSubscription> pages;
  Common::Error result = Await([&](ActionHandler& handler) {
    return paged ? provider.GetChildrenAndSubscribe(parent, Context, consumer, pages, handler)
                 : provider.GetChildren(parent, Context, consumer, handler);
  });
  // Only a full page has a successor. Asking after the last one would wait for ever.
  for (std::uint32_t full = PageSize; paged && result.Succeeded() && consumer.Count == full; full += PageSize) {
    // The count is a running total, so the mark grows by a page each time. If the first page is
    // full and the second is not, the count stays below 2 * PageSize and the loop ends.
    result = Await([&](ActionHandler& handler) { return pages->Subscribe(consumer, handler); });
  }
  // A failed page ends the loop with its error still in `result`, so one report covers every
  // request.
  Report(result);
  // A listing of exactly this many items looks the same as one cut short, hence the cautious
  // wording. Run's result is not affected.
  if (consumer.Count == ChildrenLimit) {
    PrintNotice("The limit of " + std::to_string(ChildrenLimit) + " items was reached in '" +
                EscapeForDisplay(TextFromBytes(GetNativePath(parent.GetID().ToString()))) + "'; there may be more");
  }
}

// Does nothing on success, so callers can pass it the result of any request.
void Browser::Report(const Common::Error& result) {
  if (result.Failed()) {
    PrintError(result);
    Failed = true;
  }
}

} // namespace Agent
