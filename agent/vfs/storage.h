#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/error.h"
#include "core/common/non_copyable.h"

namespace Agent {

/// The way from the root to an entry: the host, the share, then one name for each level below.
/// Names are bytes, and only a share's can hold a slash.
using Location = std::vector<std::string>;

/// What a storage knows of an entry. Where it knows no size or time, the entry's properties leave them out.
struct Status {
  bool IsDirectory = false; ///< Never true of a symbolic link.
  std::optional<std::uint64_t> Size = std::nullopt;
  std::optional<std::int64_t> ModificationTime = std::nullopt; ///< In seconds since 1970.
};

struct Child {
  std::string Name;
  Agent::Status Status;
};

/// Reads a directory piece by piece, so that a large one costs only as much as is taken from it.
class Listing : public Common::NonCopyable {
public:
  /// Nothing at the end. Never "." or "..".
  virtual std::optional<Child> Next() = 0;
};

/// What one file system differs in from another. It serves one request, on one thread at a time, and
/// follows no symbolic link. It and its listings throw a Common::Error that gives the reason.
class Storage : public Common::NonCopyable {
public:
  /// Where the elements of a native path lead; see SplitPath. It is for the storage to say how many
  /// of them make the share's name.
  virtual Location Locate(std::vector<std::string> elements) = 0;
  virtual Status GetStatus(const Location& location) = 0;
  virtual std::unique_ptr<Listing> List(const Location& location) = 0;
};

enum class VfsCode : std::uint32_t {
  CannotRead = 0x7A000001, ///< Names the path. Its cause is one of the others.
  BadPath = 0x7A000002,
  System = 0x7A000003,
  Server = 0x7A000004,
  TimedOut = 0x7A000005,
};

/// A failure of a storage. `reason` is bytes, like the names that it may hold.
Common::Error MakeVfsError(VfsCode code, std::string_view reason);

/// A failure whose reason is an errno value.
Common::Error MakeSystemError(int number);

inline bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

} // namespace Agent
