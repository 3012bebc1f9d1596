#include "core/common/guid.h"

#include <algorithm>
#include <cstdio>

#include "core/common/assertion.h"

namespace Common {
namespace {

constexpr SourceFile File{"core/common/guid"};

constexpr char TextForm[] = "%08X-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X";
constexpr int FieldCount = 11;

} // namespace

std::string GuidToString(const Guid& guid) {
  std::array<char, GuidTextSize> buffer{};
  return GuidToString(guid, buffer.data());
}

char* GuidToString(const Guid& guid, char* buffer) {
  if (buffer) {
    const auto& b = guid.Data4;
    std::snprintf(buffer, GuidTextSize, TextForm, guid.Data1, guid.Data2, guid.Data3, b[0], b[1], b[2], b[3], b[4],
                  b[5], b[6], b[7]);
  }
  return buffer;
}

bool GuidFromString(Guid& guid, const char* text) {
  if (!Verify(text != nullptr, "t", File, 88)) {
    return false;
  }
  Guid parsed;
  std::array<unsigned, 8> b{};
  if (std::sscanf(text, TextForm, &parsed.Data1, &parsed.Data2, &parsed.Data3, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                  &b[6], &b[7]) != FieldCount) {
    return false;
  }
  std::ranges::transform(b, parsed.Data4.begin(), [](unsigned field) { return static_cast<std::uint8_t>(field); });
  guid = parsed;
  return true;
}

} // namespace Common
