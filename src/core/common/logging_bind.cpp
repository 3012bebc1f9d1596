#include "core/common/logging_bind.h"

#include <atomic>

namespace Logging {
namespace {

constinit std::atomic<bool> ModuleIsBound = false;

} // namespace

Bind::Bind() : Registered(!ModuleIsBound.exchange(true)) {
  if (!Registered) {
    return;
  }
  try {
    Common::RegisterTraceLogic(this);
  } catch (...) {
    // Otherwise one failed allocation would silence the module for good.
    ModuleIsBound = false;
    throw;
  }
}

Bind::~Bind() {
  if (Registered) {
    Common::UnregisterTraceLogic(this);
  }
}

void Bind::Trace(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text) {
  TraceFrom(nullptr, level, facility, code, text);
}

void Bind::TraceFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                     const char16_t* text) {
  Logging_GetTracer()->TraceText(source, level, static_cast<std::uint16_t>(facility), static_cast<std::uint16_t>(code),
                                 text);
}

void Bind::TraceEx(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text,
                   std::uint64_t extra64, std::uint32_t extra32) {
  TraceExFrom(nullptr, level, facility, code, text, extra64, extra32);
}

void Bind::TraceExFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                       const char16_t* text, std::uint64_t extra64, std::uint32_t extra32) {
  Logging_GetTracer()->TraceExtended(source, level, static_cast<std::uint16_t>(facility),
                                     static_cast<std::uint16_t>(code), text, extra64, extra32);
}

void Bind::TraceError(std::int32_t level, const Common::Error& error) { TraceErrorFrom(nullptr, level, error); }

void Bind::TraceErrorFrom(const void* source, std::int32_t level, const Common::Error& error) {
  Logging_GetTracer()->TraceError(source, level, error);
}

} // namespace Logging
