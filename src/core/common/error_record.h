#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/error_site.h"
#include "core/common/text.h"

// Records of the agent and of this library meet in the same chains: the layouts of ErrorRecordKind,
// ErrorRecord and MessageRecord are a binary interface.

namespace Common {

struct ErrorRecord;

/// The operations of one kind of record.
struct ErrorRecordKind {
  void (*Destroy)(ErrorRecord* record);
  /// A copy with one reference and no cause; null when memory is exhausted.
  ErrorRecord* (*Clone)(const ErrorRecord* record);
  void (*GetMessage)(String& message, const ErrorRecord* record);
  /// The field lookups give 0 or null when the record has no field of that name and type.
  std::uint64_t (*GetNumberField)(const ErrorRecord* record, const char* name);
  const char* (*GetAnsiField)(const ErrorRecord* record, const char* name);
  const char16_t* (*GetWideField)(const ErrorRecord* record, const char* name);
  /// The names, separated by commas.
  const char* (*GetFieldNames)(const ErrorRecord* record);
};

/// The start of a record's block. Once shared, a record changes only its reference count.
struct ErrorRecord {
  std::atomic<std::uint64_t> ReferenceCount;
  std::uint32_t Code; ///< The upper 16 bits name the facility.
  ErrorRecord* Cause; ///< Holds one reference.
  const ErrorRecordKind* Kind;
  std::uint64_t LineTag;
  const char* File;
  const char* Function;
  std::uint32_t Line;
  std::uint32_t BlockSize;
};

/// A text of a record: 0 for none, the offset of a text inside the block, or else its address.
using RecordText = std::uint64_t;

/// The start of a record that can have a message. The kind's own fields and inline texts follow.
struct MessageRecord {
  ErrorRecord Header;
  RecordText Message;
};

/// Drops one reference, and destroys as much of the chain as nobody else holds. Null is ignored.
void ReleaseErrorRecord(ErrorRecord* record) noexcept;

/// The record, of code 0xFFF2, that stands in for one that could not be allocated. Never destroyed.
ErrorRecord* GetOutOfMemoryRecord() noexcept;

/// What the field "$module" of this library's records holds.
const char* GetModuleIdentifier() noexcept;

/// Calls `visit` with each name of the record's comma-separated list until it returns false.
/// Returns whether it came to the end.
template <typename Visit>
bool ForEachFieldName(const ErrorRecord& record, Visit visit) {
  const char* list = record.Kind->GetFieldNames(&record);
  for (std::string_view rest = list ? list : ""; !rest.empty();) {
    const std::string_view name = rest.substr(0, rest.find(','));
    if (!name.empty() && !visit(name)) {
      return false;
    }
    rest.remove_prefix(std::min(name.size() + 1, rest.size()));
  }
  return true;
}

/// The parts from which record kinds are made.
namespace Records {

/// A block of `size` bytes whose header is filled, without a reference. The rest is the caller's
/// to write. Null when memory is exhausted.
ErrorRecord* Allocate(std::size_t size, std::uint32_t code, const ErrorRecordKind& kind,
                      const ErrorSite& site) noexcept;

inline std::byte* BytesOf(ErrorRecord* record) { return reinterpret_cast<std::byte*>(record); }
inline const std::byte* BytesOf(const ErrorRecord* record) { return reinterpret_cast<const std::byte*>(record); }

template <typename Char>
const Char* Resolve(const ErrorRecord* record, RecordText text) {
  if (text != 0 && text < record->BlockSize) {
    return reinterpret_cast<const Char*>(BytesOf(record) + text);
  }
  return reinterpret_cast<const Char*>(text); // NOLINT(performance-no-int-to-ptr): the layout says so
}

void Destroy(ErrorRecord* record);
ErrorRecord* Clone(const ErrorRecord* record);
void GetNoMessage(String& message, const ErrorRecord* record);
void GetNarrowMessage(String& message, const ErrorRecord* record);
void GetWideMessage(String& message, const ErrorRecord* record);

/// The base lookups, which know only "$module".
std::uint64_t GetNumberField(const ErrorRecord* record, const char* name);
const char* GetAnsiField(const ErrorRecord* record, const char* name);
const char16_t* GetWideField(const ErrorRecord* record, const char* name);
const char* GetFieldNames(const ErrorRecord* record);

/// The kind that has no field of its own.
constexpr ErrorRecordKind BaseKind(decltype(ErrorRecordKind::GetMessage) getMessage) {
  return {&Destroy, &Clone, getMessage, &GetNumberField, &GetAnsiField, &GetWideField, &GetFieldNames};
}

/// A record with one field of its kind's own: a number or a RecordText.
struct FieldRecord {
  MessageRecord Base;
  std::uint64_t Field;
};

/// Each makes a record without a reference in one allocation, and gives null for code 0 and the
/// out-of-memory record when there is no memory. A text is copied unless it lies in the text bundle.
ErrorRecord* Make(std::uint32_t code, const ErrorSite& site) noexcept;
ErrorRecord* Make(std::uint32_t code, const char* message, const ErrorSite& site) noexcept;
ErrorRecord* Make(std::uint32_t code, const char16_t* message, const ErrorSite& site) noexcept;

/// `Field` is std::uint64_t, const char* or const char16_t*.
template <typename Field>
ErrorRecord* MakeWithField(const ErrorRecordKind& kind, std::uint32_t code, const char16_t* message, Field field,
                           const ErrorSite& site) noexcept;

} // namespace Records
} // namespace Common
