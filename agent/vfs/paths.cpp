/*
 * Turns paths between bytes, which storages work with, and text, which callers see. Incoming paths
 * are reduced to native bytes by GetNativePath and then cut up by SplitPath, so both forms meet
 * the same checks. Outgoing paths are a PathPrefix, computed once for a directory, followed by one
 * child's name.
 */
#include "agent/vfs/paths.h"

#include <algorithm>
#include <array>

#include "agent/vfs/names.h"
#include "agent/vfs/storage.h"
#include "core/common/uri/utils.h"

namespace Agent {
namespace {

constexpr std::string_view NativePrefix = "nfs://";
constexpr std::u16string_view VfsPrefix = u"pelk:/nfs?";

/// The slash that begins an export's name is the one that follows the host.
std::string_view AsElement(std::string_view name) { return name.substr(name.starts_with('/') ? 1 : 0); }

// PathPrefix::GetVfsPath repeats this encoding by hand, so the two have to change together.
Common::String Encode(std::string_view bytes) { return Common::WidenNarrowText(Common::EncodeSymbols(bytes, 0)); }

} // namespace

bool IsNfsPath(std::u16string_view path) {
  return path == VfsRoot || path.starts_with(VfsPrefix) || path.starts_with(NativeRoot);
}

std::string GetNativePath(std::u16string_view path) {
  if (path == VfsRoot) {
    return std::string(NativePrefix);
  }
  // Text of any other form passes through as bytes too; SplitPath turns it away by its prefix.
  return path.starts_with(VfsPrefix) ? Common::DecodeSymbols(BytesFromText(path.substr(VfsPrefix.size())))
                                     : BytesFromText(path);
}

std::vector<std::string> SplitPath(std::u16string_view path) {
  const std::string native = GetNativePath(path);
  if (!native.starts_with(NativePrefix)) {
    throw MakeVfsError(VfsCode::BadPath, "The path does not have the form nfs://HOST/SHARE/...");
  }
  // Checked after decoding, so a NUL written as %00 is found as well.
  if (native.find('\0') != std::string::npos) {
    throw MakeVfsError(VfsCode::BadPath, "The path holds a NUL");
  }

  std::vector<std::string> elements;
  for (std::size_t start = NativePrefix.size(); start <= native.size();) {
    std::string element = native.substr(start, native.find('/', start) - start);
    start += element.size() + 1;
    if (IsDotOrDotDot(element)) {
      throw MakeVfsError(VfsCode::BadPath, "The path holds the element '" + element + "'");
    }
    if (!element.empty() || elements.size() == 1) {
      elements.push_back(std::move(element));
    }
  }
  return elements;
}

PathPrefix::PathPrefix(const std::vector<std::string>& directory) {
  std::string native(NativePrefix);
  for (const std::string& name : directory) {
    native.append(AsElement(name)).append("/");
  }
  Native = TextFromBytes(native);
  Vfs = Common::String(VfsPrefix) + Encode(native);
}

// These run for every listed entry, so each makes its text in one piece.

Common::String PathPrefix::GetNativePath(std::string_view name) const {
  Common::String path;
  path.reserve(Native.size() + name.size());
  path.append(Native);
  AppendTextFromBytes(path, AsElement(name));
  return path;
}

Common::String PathPrefix::GetVfsPath(std::string_view name) const {
  // Encoded as Encode does, straight into the path.
  static const std::array<bool, 256> Stays = [] {
    std::array<bool, 256> stays{};
    for (std::size_t byte = 0; byte < stays.size(); ++byte) {
      stays[byte] = Common::IsUnescapedUriChar(static_cast<int>(byte), 0);
    }
    return stays;
  }();
  constexpr std::u16string_view Digits = u"0123456789abcdef";
  name = AsElement(name);
  const auto escaped = std::ranges::count_if(name, [](char c) { return !Stays[static_cast<unsigned char>(c)]; });
  // An escaped byte takes three characters instead of one, hence two more for each. The loop below
  // writes through a bare pointer, so this count must match it exactly.
  const std::size_t size = Vfs.size() + name.size() + 2 * static_cast<std::size_t>(escaped);
  Common::String path;
  path.reserve(size);
  path.append(Vfs);
  path.resize(size);
  char16_t* out = path.data() + Vfs.size();
  for (const char c : name) {
    // Through unsigned char, since a negative char would index outside the table. An escaped byte
    // 0x2F is written as %2f.
    const auto byte = static_cast<unsigned char>(c);
    if (Stays[byte]) {
      *out++ = static_cast<char16_t>(byte);
    } else {
      *out++ = u'%';
      *out++ = Digits[byte / 16U];
      *out++ = Digits[byte % 16U];
    }
  }
  return path;
}

} // namespace Agent
