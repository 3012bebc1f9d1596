#pragma once

#include <cstdint>

#include "core/common/agent_api.h"
#include "core/common/trace.h"

namespace Logging {

/// The agent's tracer. It does its own filtering and is called on any thread.
class HostTracer : public Common::NonCopyable {
public:
  virtual void TraceText(const void* source, std::int32_t level, std::uint16_t facility, std::uint16_t code,
                         const char16_t* text) = 0;
  virtual void TraceExtended(const void* source, std::int32_t level, std::uint16_t facility, std::uint16_t code,
                             const char16_t* text, std::uint64_t extra64, std::uint32_t extra32) = 0;
  virtual void TraceError(const void* source, std::int32_t level, const Common::Error& error) = 0;
};

/// The sink that hands every record to the agent's tracer. The first one of the module's life is
/// registered for as long as it lives; later ones never are, so no record is traced twice.
class Bind final : public Common::TraceLogic {
public:
  Bind();
  ~Bind() override;

  void Trace(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text) override;
  void TraceFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                 const char16_t* text) override;
  void TraceEx(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text,
               std::uint64_t extra64, std::uint32_t extra32) override;
  void TraceExFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                   const char16_t* text, std::uint64_t extra64, std::uint32_t extra32) override;
  void TraceError(std::int32_t level, const Common::Error& error) override;
  void TraceErrorFrom(const void* source, std::int32_t level, const Common::Error& error) override;
  bool IsUnfiltered() const override { return true; }

private:
  const bool Registered;
};

} // namespace Logging

/// Never null, and never owned by the caller.
extern "C" AGENT_API Logging::HostTracer* Logging_GetTracer();
