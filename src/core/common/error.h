#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/common/agent_api.h"
#include "core/common/error_record.h"
#include "core/common/error_site.h"
#include "core/common/localized_text.h"
#include "core/common/text.h"

namespace Common {

/// As an argument: a number, or a member of a facility's own enumeration of codes.
struct ErrorCode {
  constexpr ErrorCode(std::uint32_t value) : Value(value) {}

  template <typename Enumeration, typename = std::enable_if_t<std::is_enum_v<Enumeration>>>
  constexpr ErrorCode(Enumeration value) : Value(static_cast<std::uint32_t>(value)) {}

  std::uint32_t Value;
};

/// As an argument: a UTF-16 text, or the key of a localised one. Null means no message.
struct ErrorMessage {
  ErrorMessage(const char16_t* text) : Text(text) {}
  ErrorMessage(const String& text) : Text(text.c_str()) {}
  ErrorMessage(TextKey key) : Text(GetLocalizedText(key)) {}

  const char16_t* Text;
};

/// Success, or a shared chain of records from the failure down to its first cause. Returned by value,
/// or thrown and caught as `const Error&`.
///
/// Copies may be used on different threads. Making one never throws: code 0 gives success, and without
/// memory the error holds the out-of-memory record. A chain refers to the code and texts of the modules
/// that made it, so it must not outlive them; SerializeError makes a copy that can.
///
/// The class's virtual table and type record are the agent's, so that both sides catch the same type.
class [[nodiscard]] AGENT_API Error {
public:
  constexpr Error() noexcept = default;
  Error(ErrorCode code, const ErrorSite& site) noexcept : Error(Records::Make(code.Value, site)) {}

  /// Each byte of a narrow message is one character: it is not decoded.
  Error(ErrorCode code, const char* message, const ErrorSite& site) noexcept
      : Error(Records::Make(code.Value, message, site)) {}

  Error(ErrorCode code, ErrorMessage message, const ErrorSite& site) noexcept
      : Error(Records::Make(code.Value, message.Text, site)) {}

  /// Adds a reference to `head`. Null gives success.
  explicit Error(ErrorRecord* head) noexcept : Head(head) {
    if (Head) {
      Head->ReferenceCount.fetch_add(1, std::memory_order_relaxed);
    }
  }

  Error(const Error& other) noexcept : Error(other.Head) {}
  Error(Error&& other) noexcept : Head(std::exchange(other.Head, nullptr)) {}

  Error& operator=(Error other) noexcept {
    std::swap(Head, other.Head);
    return *this;
  }

  ~Error() { ReleaseErrorRecord(Head); }

  /// Anchors the virtual table in the agent.
  virtual void DummyVirtualMethod();

  bool Failed() const noexcept { return GetCode() != 0; }
  bool Succeeded() const noexcept { return !Failed(); }

  std::uint32_t GetCode() const noexcept { return Head ? Head->Code : 0; }

  /// Whether the head has this code. HasCode also looks at the causes.
  bool Is(ErrorCode code) const noexcept { return GetCode() == code.Value; }

  String GetMessage() const {
    String message;
    if (Head) {
      Head->Kind->GetMessage(message, Head);
    }
    return message;
  }

  /// Success at the end of the chain.
  Error GetCause() const noexcept { return Error(Head ? Head->Cause : nullptr); }

  /// The head, through which the site and the fields are read. Null for success.
  const ErrorRecord* GetRecord() const noexcept { return Head; }

  /// Compares the codes of the heads.
  friend bool operator==(const Error& left, const Error& right) noexcept { return left.GetCode() == right.GetCode(); }

  friend void SetCause(Error& error, const Error& cause) noexcept;

private:
  ErrorRecord* Head = nullptr;
};

extern const Error Success;

/// Replaces the cause of `error`, leaving its copies as they are. A successful `error` becomes `cause`.
/// If the head is shared and cannot be cloned for want of memory, `error` does not change.
void SetCause(Error& error, const Error& cause) noexcept;

/// SetCause as an expression.
Error WithCause(Error error, const Error& cause) noexcept;

/// Turns a result into an exception.
inline void ThrowIfFailed(const Error& result) {
  if (result.Failed()) {
    throw result;
  }
}

/// Whether any record of the chain has this code.
bool HasCode(const Error& error, ErrorCode code) noexcept;

} // namespace Common
