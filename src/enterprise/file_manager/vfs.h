#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <boost/variant/variant_fwd.hpp>

#include "core/common/error.h"
#include "core/common/non_copyable.h"
#include "enterprise/file_manager/credentials.h"

// The agent's virtual file systems, which the library only calls. An out-argument is meaningful only
// after success. Each request opens a file system of its own, and uses it and its entries on one
// thread at a time.

namespace FileManagement {

/// The library reads texts, unsigned and signed 64-bit numbers. Include <boost/variant.hpp> to use it.
using VfsPropertyValue =
    boost::variant<Common::String, std::uint64_t, std::uint32_t, std::int64_t, bool, double, Common::Error>;
using VfsPropertyMap = std::map<std::string, VfsPropertyValue>;

/// The codes of VfsEntry::GetKind. They compare as signed numbers: any below Directory is a file,
/// any other a container.
namespace VfsEntryKind {

inline constexpr std::uint32_t File = 0;
inline constexpr std::uint32_t Directory = 128;
inline constexpr std::uint32_t RemovableDrive = 130;
inline constexpr std::uint32_t Root = 139;
inline constexpr std::uint32_t Host = 141;
inline constexpr std::uint32_t Share = 142;

} // namespace VfsEntryKind

class VfsEntry;

/// A listing. Either operation throws a Common::Error when the listing breaks off.
class VfsEntryEnumerator : public Common::NonCopyable {
public:
  /// False at the end.
  virtual bool MoveNext() = 0;
  /// May be empty.
  virtual std::shared_ptr<VfsEntry> GetCurrent() const = 0;
};

class VfsEntry : public Common::NonCopyable {
public:
  /// The path that VfsFileSystem::Open takes.
  virtual Common::Error GetPath(Common::String& path) const = 0;
  /// The name to display.
  virtual Common::Error GetName(Common::String& name) const = 0;
  virtual Common::Error GetNativePath(Common::String& path) const = 0;
  virtual Common::Error GetKind(std::uint32_t& kind) const = 0;
  virtual Common::Error GetProperties(VfsPropertyMap& properties) const = 0;
  virtual Common::Error Enumerate(std::unique_ptr<VfsEntryEnumerator>& children) const = 0;
  /// A root has no parent.
  virtual Common::Error GetParent(std::shared_ptr<VfsEntry>& parent) const = 0;
};

/// The answer of one of an entry's operations. Throws the error if it fails.
template <typename Value>
Value Require(const VfsEntry& entry, Common::Error (VfsEntry::*operation)(Value&) const) {
  Value value{};
  Common::ThrowIfFailed((entry.*operation)(value));
  return value;
}

/// Throws 0x92001E, naming `path`: a file system reported success but handed nothing over.
[[noreturn]] void ThrowNothingHanded(const Common::String& path);

/// What a file system handed over on success, which must not be empty.
template <typename Pointer>
Pointer RequireHanded(Pointer handed, const Common::String& path) {
  if (!handed) {
    ThrowNothingHanded(path);
  }
  return handed;
}

class VfsFileSystem : public Common::NonCopyable {
public:
  /// Known only to the agent.
  virtual void Reserved2() = 0;
  virtual Common::Error Open(const Common::String& path, std::shared_ptr<VfsEntry>& entry) = 0;
  /// Known only to the agent.
  virtual void Reserved4() = 0;
  /// The error to show in place of `error`, which was met at `site` while `humanPath` was read.
  virtual Common::Error DecorateError(const Common::ErrorSite* site, const Common::Error& error,
                                      const Common::String& humanPath) = 0;
};

class VfsConnection : public Common::NonCopyable {
public:
  /// The file system outlives the connection.
  virtual Common::Error OpenFileSystem(std::shared_ptr<VfsFileSystem>& fileSystem) = 0;
  /// Known only to the agent.
  virtual void Reserved3() = 0;
  virtual bool Accepts(const Common::String& path) const = 0;
};

/// The codes of Vfs::GetKind, which rank the file systems. Those of any other kind come first.
namespace VfsKind {

inline constexpr std::uint32_t Secondary = 1;
inline constexpr std::uint32_t Fallback = 2;

} // namespace VfsKind

/// Called from any number of threads at once.
class Vfs : public Common::NonCopyable {
public:
  virtual Common::Error Connect(const std::shared_ptr<Addon::CredentialsProvider>& credentials,
                                std::shared_ptr<VfsConnection>& connection) = 0;
  virtual std::uint32_t GetKind() const = 0;
};

} // namespace FileManagement
