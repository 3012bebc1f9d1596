#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Common {

/// A constant set of byte values.
class CharSet {
public:
  explicit consteval CharSet(std::string_view members) {
    for (const char member : members) {
      Members[static_cast<unsigned char>(member)] = true;
    }
  }

  /// From `first` to `last`, both included.
  consteval CharSet(std::size_t first, std::size_t last) {
    for (std::size_t code = first; code <= last; ++code) {
      Members[code] = true;
    }
  }

  friend consteval CharSet operator|(CharSet left, const CharSet& right) {
    for (std::size_t code = 0; code < left.Members.size(); ++code) {
      left.Members[code] = left.Members[code] || right.Members[code];
    }
    return left;
  }

  /// False for every code that is no byte value.
  constexpr bool Contains(char32_t code) const { return code < Members.size() && Members[code]; }

private:
  std::array<bool, 256> Members{};
};

inline constexpr CharSet AlphaSet = CharSet('A', 'Z') | CharSet('a', 'z');
inline constexpr CharSet DigitSet('0', '9');

} // namespace Common
