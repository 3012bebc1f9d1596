#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

inline constexpr std::endian LittleEndian = std::endian::little;

/// Sixteen bytes whose numeric fields are stored in `ByteOrder`. The default is the nil GUID.
template <std::endian ByteOrder>
struct GuidTemplate {
  static_assert(ByteOrder == std::endian::native, "the fields are read as plain integers");

  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  bool operator==(const GuidTemplate&) const = default;
};

using Guid = GuidTemplate<LittleEndian>;

/// The size of the text form with its NUL.
inline constexpr std::size_t GuidTextSize = 37;

/// The text form, in upper case: 12345678-9ABC-DEF0-0123-456789ABCDEF.
std::string GuidToString(const Guid& guid);

/// Writes the text form into `buffer`, which has GuidTextSize bytes, and returns it. Null gives null.
char* GuidToString(const Guid& guid, char* buffer);

/// Reads the text form in either case and ignores what follows it. `guid` is written only on success.
bool GuidFromString(Guid& guid, const char* text);

} // namespace Common
