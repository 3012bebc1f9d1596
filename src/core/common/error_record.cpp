#include "core/common/error_record.h"

#include <cstring>
#include <limits>
#include <new>

#include "core/common/localized_text.h"

namespace Common {
namespace {

constexpr char ModuleField[] = "$module";

constexpr ErrorRecordKind NoMessageKind = Records::BaseKind(&Records::GetNoMessage);
constexpr ErrorRecordKind NarrowMessageKind = Records::BaseKind(&Records::GetNarrowMessage);
constexpr ErrorRecordKind WideMessageKind = Records::BaseKind(&Records::GetWideMessage);

/// Starts with a reference that nobody ever drops.
constinit ErrorRecord OutOfMemoryRecord{1,       0xFFF2,  nullptr, &NoMessageKind,     0,
                                        nullptr, nullptr, 0,       sizeof(ErrorRecord)};

template <typename Char>
const Char* MessageOf(const ErrorRecord* record) {
  return Records::Resolve<Char>(record, reinterpret_cast<const MessageRecord*>(record)->Message);
}

/// What follows the header of a new record: a word, and for a copied text its bytes.
class Payload {
public:
  explicit Payload(std::uint64_t number) : Word(number) {}

  template <typename Char>
  explicit Payload(const Char* text) : Word(reinterpret_cast<std::uintptr_t>(text)) {
    if (text && !IsInTextBundle(text)) {
      InlineText = text;
      InlineSize = (std::char_traits<Char>::length(text) + 1) * sizeof(Char);
    }
  }

  std::size_t GetInlineSize() const { return InlineSize; }

  /// Writes the word at `wordOffset` and the text at `textOffset`, and moves both on.
  void WriteTo(std::byte* block, std::size_t& wordOffset, std::size_t& textOffset) const {
    const std::uint64_t word = InlineText ? textOffset : Word;
    std::memcpy(block + wordOffset, &word, sizeof word);
    wordOffset += sizeof word;
    if (InlineText) {
      std::memcpy(block + textOffset, InlineText, InlineSize);
      textOffset += InlineSize;
    }
  }

private:
  std::uint64_t Word;
  const void* InlineText = nullptr;
  std::size_t InlineSize = 0;
};

template <typename... Payloads>
ErrorRecord* Build(const ErrorRecordKind& kind, std::uint32_t code, const ErrorSite& site, Payloads... payloads) {
  if (code == 0) {
    return nullptr;
  }
  [[maybe_unused]] std::size_t wordOffset = sizeof(ErrorRecord);
  std::size_t textOffset = wordOffset + sizeof...(Payloads) * sizeof(std::uint64_t);
  ErrorRecord* record = Records::Allocate((textOffset + ... + payloads.GetInlineSize()), code, kind, site);
  if (!record) {
    return &OutOfMemoryRecord;
  }
  (payloads.WriteTo(Records::BytesOf(record), wordOffset, textOffset), ...);
  return record;
}

} // namespace

void ReleaseErrorRecord(ErrorRecord* record) noexcept {
  while (record && record->ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    ErrorRecord* cause = record->Cause;
    record->Kind->Destroy(record);
    record = cause;
  }
}

ErrorRecord* GetOutOfMemoryRecord() noexcept { return &OutOfMemoryRecord; }

const char* GetModuleIdentifier() noexcept { return MODULE_IDENTIFIER; }

namespace Records {

ErrorRecord* Allocate(std::size_t size, std::uint32_t code, const ErrorRecordKind& kind,
                      const ErrorSite& site) noexcept {
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    return nullptr;
  }
  auto* block = new (std::nothrow) std::byte[size];
  if (!block) {
    return nullptr;
  }
  return new (block) ErrorRecord{
      0, code, nullptr, &kind, site.LineTag, site.File, site.Function, site.Line, static_cast<std::uint32_t>(size)};
}

void Destroy(ErrorRecord* record) { delete[] BytesOf(record); }

ErrorRecord* Clone(const ErrorRecord* record) {
  // The header is built anew, since other threads may be changing the reference count.
  ErrorRecord* clone = Allocate(record->BlockSize, record->Code, *record->Kind,
                                {record->LineTag, record->File, record->Function, record->Line});
  if (clone) {
    clone->ReferenceCount.store(1, std::memory_order_relaxed);
    std::memcpy(BytesOf(clone + 1), BytesOf(record + 1), record->BlockSize - sizeof(ErrorRecord));
  }
  return clone;
}

void GetNoMessage(String& message, const ErrorRecord*) { message.clear(); }

void GetNarrowMessage(String& message, const ErrorRecord* record) {
  const char* text = MessageOf<char>(record);
  message = WidenNarrowText(text ? text : "");
}

void GetWideMessage(String& message, const ErrorRecord* record) {
  const char16_t* text = MessageOf<char16_t>(record);
  message = text ? text : u"";
}

std::uint64_t GetNumberField(const ErrorRecord*, const char*) { return 0; }

const char* GetAnsiField(const ErrorRecord*, const char* name) {
  return std::strcmp(name, ModuleField) == 0 ? GetModuleIdentifier() : nullptr;
}

const char16_t* GetWideField(const ErrorRecord*, const char*) { return nullptr; }

const char* GetFieldNames(const ErrorRecord*) { return ModuleField; }

ErrorRecord* Make(std::uint32_t code, const ErrorSite& site) noexcept { return Build(NoMessageKind, code, site); }

ErrorRecord* Make(std::uint32_t code, const char* message, const ErrorSite& site) noexcept {
  return Build(NarrowMessageKind, code, site, Payload(message));
}

ErrorRecord* Make(std::uint32_t code, const char16_t* message, const ErrorSite& site) noexcept {
  return Build(WideMessageKind, code, site, Payload(message));
}

template <typename Field>
ErrorRecord* MakeWithField(const ErrorRecordKind& kind, std::uint32_t code, const char16_t* message, Field field,
                           const ErrorSite& site) noexcept {
  // The message comes first, which keeps both texts aligned.
  return Build(kind, code, site, Payload(message), Payload(field));
}

template ErrorRecord* MakeWithField(const ErrorRecordKind&, std::uint32_t, const char16_t*, std::uint64_t,
                                    const ErrorSite&) noexcept;
template ErrorRecord* MakeWithField(const ErrorRecordKind&, std::uint32_t, const char16_t*, const char*,
                                    const ErrorSite&) noexcept;
template ErrorRecord* MakeWithField(const ErrorRecordKind&, std::uint32_t, const char16_t*, const char16_t*,
                                    const ErrorSite&) noexcept;

} // namespace Records
} // namespace Common
