#pragma once

#include <cstdint>
#include <string_view>

namespace Common {

/// Where an error was raised. The texts are not owned: they are literals or interned.
struct ErrorSite {
  std::uint64_t LineTag = 0;
  const char* File = nullptr;
  const char* Function = nullptr;
  std::uint32_t Line = 0;
};

/// A source file as errors and assertions name it: its path from src/, without extension.
///
/// The line of a site is a stable number that identifies the site in logs. It does not follow the
/// code as the file is edited.
class SourceFile {
public:
  /// Derives the base of the file's line tags from its path.
  explicit consteval SourceFile(const char* path) : SourceFile(path, HashPath(path)) {}

  /// For a file whose line tags are known to the agent: the tag of a site is `tagBase` plus its line.
  consteval SourceFile(const char* path, std::uint64_t tagBase) : Path(path), TagBase(tagBase) {}

  constexpr const char* GetPath() const { return Path; }

  /// `function` is the bare name of the raising function, as a literal.
  constexpr ErrorSite Site(const char* function, std::uint32_t line) const {
    return {TagBase + line, Path, function, line};
  }

private:
  /// FNV-1a.
  static consteval std::uint64_t HashPath(std::string_view path) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char c : path) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    }
    return hash;
  }

  const char* Path;
  std::uint64_t TagBase;
};

} // namespace Common
