#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/text.h"

// An entry has a native path, nfs://HOST/SHARE/..., and a VFS path: pelk:/nfs? followed by the
// percent-encoded native path. The root is nfs:// and pelk:/nfs.

namespace Agent {

inline constexpr std::u16string_view NativeRoot = u"nfs://";
inline constexpr std::u16string_view VfsRoot = u"pelk:/nfs";

/// Whether `path` has one of the two forms.
bool IsNfsPath(std::u16string_view path);

/// The native path that a path of either form stands for, as bytes. Throws a Common::Error if a VFS path's
/// percent-encoding is broken.
std::string GetNativePath(std::u16string_view path);

/// The elements of a path of either form, none for the root. Empty elements are dropped, except one
/// that directly follows the host: nfs://HOST/ is how an export named "/" is written.
/// Throws a Common::Error for any other form, an element "." or "..", or a NUL.
std::vector<std::string> SplitPath(std::u16string_view path);

/// What stands before the name in the paths of a directory's children.
class PathPrefix {
public:
  explicit PathPrefix(const std::vector<std::string>& directory);

  Common::String GetNativePath(std::string_view name) const;
  Common::String GetVfsPath(std::string_view name) const;

private:
  Common::String Native;
  Common::String Vfs;
};

} // namespace Agent
