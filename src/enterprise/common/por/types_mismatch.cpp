/*
 * Makes the errors for a value of the wrong type and leaves it to the caller to throw them. Both
 * public functions pass MakeError a lambda that words the message; MakeError first traces the call
 * stack and then builds the error.
 */
#include "enterprise/common/por/types_mismatch.h"

#include <new>

#include "core/common/message_template.h"
#include "core/common/stack_trace.h"
#include "core/common/trace.h"
#include "enterprise/common/por/errors.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/types_mismatch"};

void Trace(const Common::String& text) { Common::TraceEvent(Common::TraceLevel::Diagnostic, 0, 0, text.c_str()); }

bool LogStackFrame(std::uint32_t index, const char* line, void* /*context*/) {
  Trace(Common::FormatMessage(u"Stack frame {0}: '{1}'", index, line));
  return true;
}

void LogStack(const char* function) noexcept {
  try {
    Trace(Common::FormatMessage(u"Stack logging from '{0}'", function));
    Common::FormatStackTrace({.MaxFrames = 32, .Callback = &LogStackFrame});
  } catch (...) {
    // The log must not hide the error that it is about.
  }
}

/// The error that `makeMessage` words, or the out-of-memory error if there is no memory to word it.
template <typename MakeMessage>
Common::Error MakeError(const char* function, MakeMessage makeMessage, const Common::ErrorSite& site) noexcept {
  // Comes before the message is worded, so the attempt to log the stack is made even if wording
  // fails for lack of memory.
  LogStack(function);
  try {
    // The message is made inside the try block, which is why callers pass a function and not a
    // finished text. It may throw nothing but std::bad_alloc: any other exception would meet
    // noexcept and terminate the program.
    return Common::MakeTraceLevelError(Code::TypeMismatch, makeMessage(), site);
  } catch (const std::bad_alloc&) {
    // This error carries the out-of-memory record in place of Code::TypeMismatch.
    return Common::Error(Common::GetOutOfMemoryRecord());
  }
}

} // namespace

Common::Error MakeTypeMismatchError(ValueType expected, ValueType actual) {
  return MakeError(
      "Por::Util::Detail::MakeTypeMismatchError",
      [&] { return Common::FormatMessage(TypeMismatchText, ValueTypeName(expected), ValueTypeName(actual)); },
      File.Site("MakeTypeMismatchError", 62));
}

Common::Error MakePropertyTypeMismatchError(const NameKey& property, ValueType expected, ValueType actual) {
  return MakeError(
      "Por::Util::Detail::MakePropertyTypeMismatchError",
      [&] {
        return Common::FormatMessage(PropertyTypeMismatchText, property.GetText(), ValueTypeName(expected),
                                     ValueTypeName(actual));
      },
      File.Site("MakePropertyTypeMismatchError", 69));
}

} // namespace Por
