#include "enterprise/common/por/error_compare.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "enterprise/common/por/three_way.h"

namespace Por::Util {
namespace {

/// The order of two texts of which at most one is present.
std::int32_t ComparePresence(const void* left, const void* right) {
  return ThreeWay(left != nullptr, right != nullptr);
}

/// By length, then by the bytes as they lie in memory.
std::int32_t CompareWideFields(std::u16string_view left, std::u16string_view right) {
  if (left.size() != right.size()) {
    return ThreeWay(left.size(), right.size());
  }
  return ThreeWay(std::memcmp(left.data(), right.data(), left.size() * sizeof(char16_t)), 0);
}

std::string TakeName(std::string_view& list) {
  const std::string_view name = list.substr(0, list.find(','));
  list.remove_prefix(std::min(name.size() + 1, list.size()));
  return std::string(name);
}

} // namespace

std::int32_t CompareErrors(const Common::Error& left, const Common::Error& right) {
  // A cause decides before its head's fields, so the deepest difference counts.
  std::int32_t byFields = 0;
  Common::Error leftLink = left;
  Common::Error rightLink = right;
  while (leftLink.Failed() && leftLink.GetCode() == rightLink.GetCode()) {
    if (const std::int32_t order = CompareErrorFields(leftLink, rightLink); order != 0) {
      byFields = order;
    }
    leftLink = leftLink.GetCause();
    rightLink = rightLink.GetCause();
  }
  const std::int32_t byCode = ThreeWay(leftLink.GetCode(), rightLink.GetCode());
  return byCode != 0 ? byCode : byFields;
}

std::int32_t CompareErrorValues(const View::ComplexValue<Common::Error>& left,
                                const View::ComplexValue<Common::Error>& right) {
  return CompareErrors(left.Get(), right.Get());
}

std::int32_t CompareErrorFields(const Common::Error& left, const Common::Error& right) {
  const char* leftNames = left.GetRecord()->Kind->GetFieldNames(left.GetRecord());
  const char* rightNames = right.GetRecord()->Kind->GetFieldNames(right.GetRecord());
  if (!leftNames || !rightNames) {
    return ComparePresence(leftNames, rightNames);
  }
  std::string_view leftRest = leftNames;
  std::string_view rightRest = rightNames;
  while (!leftRest.empty() && !rightRest.empty()) {
    const std::string name = TakeName(leftRest);
    if (const std::int32_t order = ThreeWay(name, TakeName(rightRest)); order != 0) {
      return order;
    }
    if (const std::int32_t order = CompareErrorField(name.c_str(), left, right); order != 0) {
      return order;
    }
  }
  return ThreeWay(!leftRest.empty(), !rightRest.empty());
}

std::int32_t CompareErrorField(const char* name, const Common::Error& left, const Common::Error& right) {
  const auto read = [&](auto lookup) {
    const auto field = [&](const Common::ErrorRecord* record) { return (record->Kind->*lookup)(record, name); };
    return std::pair(field(left.GetRecord()), field(right.GetRecord()));
  };
  if (const auto [a, b] = read(&Common::ErrorRecordKind::GetWideField); a || b) {
    return a && b ? CompareWideFields(a, b) : ComparePresence(a, b);
  }
  if (const auto [a, b] = read(&Common::ErrorRecordKind::GetAnsiField); a || b) {
    return a && b ? ThreeWay(std::strcmp(a, b), 0) : ComparePresence(a, b);
  }
  const auto [a, b] = read(&Common::ErrorRecordKind::GetNumberField);
  return ThreeWay(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
}

} // namespace Por::Util
