#include "core/common/trace.h"

#include <atomic>
#include <memory>
#include <set>

#include "core/common/assertion.h"

namespace Common {
namespace {

constinit std::atomic<std::int32_t> MinimumLevel = TraceLevel::Diagnostic;

class CompositeTraceLogic final : public TraceLogic {
public:
  void Add(TraceLogic* sink) { Sinks.insert(sink); }
  void Remove(TraceLogic* sink) { Sinks.erase(sink); }
  bool IsEmpty() const { return Sinks.empty(); }

  void TraceFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                 const char16_t* text) override {
    FanOut(level, [&](TraceLogic& sink) { sink.TraceFrom(source, level, facility, code, text); });
  }

  void TraceExFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                   const char16_t* text, std::uint64_t extra64, std::uint32_t extra32) override {
    FanOut(level, [&](TraceLogic& sink) { sink.TraceExFrom(source, level, facility, code, text, extra64, extra32); });
  }

  void TraceErrorFrom(const void* source, std::int32_t level, const Error& error) override {
    FanOut(level, [&](TraceLogic& sink) { sink.TraceErrorFrom(source, level, error); });
  }

  // The module always traces through the forms with a source.
  void Trace(std::int32_t, std::uint32_t, std::uint32_t, const char16_t*) override {}
  void TraceEx(std::int32_t, std::uint32_t, std::uint32_t, const char16_t*, std::uint64_t, std::uint32_t) override {}
  void TraceError(std::int32_t, const Error&) override {}

  bool IsUnfiltered() const override { return false; }

private:
  template <typename Send>
  void FanOut(std::int32_t level, Send send) const {
    for (TraceLogic* sink : Sinks) {
      if (sink->IsUnfiltered() || level >= MinimumLevel.load(std::memory_order_relaxed)) {
        send(*sink);
      }
    }
  }

  std::set<TraceLogic*> Sinks;
};

/// Owned while there is a sink. A plain pointer, because static destructors may still trace.
constinit CompositeTraceLogic* Composite = nullptr;

[[gnu::constructor]] void InstallAssertEventSink() { SetAssertEventSink(&AssertEventSink); }

} // namespace

void RegisterTraceLogic(TraceLogic* sink) {
  if (Composite) {
    Composite->Add(sink);
    return;
  }
  auto composite = std::make_unique<CompositeTraceLogic>();
  composite->Add(sink);
  Composite = composite.release();
}

void UnregisterTraceLogic(TraceLogic* sink) noexcept {
  if (Composite) {
    Composite->Remove(sink);
    if (Composite->IsEmpty()) {
      const std::unique_ptr<CompositeTraceLogic> unused(std::exchange(Composite, nullptr));
    }
  }
}

void SetMinimumTraceLevel(std::int32_t level) noexcept { MinimumLevel.store(level, std::memory_order_relaxed); }

void TraceEventFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                    const char16_t* text) {
  if (Composite) {
    Composite->TraceFrom(source, level, facility, code, text);
  }
}

void TraceEvent(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text) {
  TraceEventFrom(nullptr, level, facility, code, text);
}

void TraceErrorEvent(std::int32_t level, const Error& error) {
  if (Composite) {
    Composite->TraceErrorFrom(nullptr, level, error);
  }
}

void AssertEventSink(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char* text) {
  TraceEventFrom(nullptr, level, facility, code, WidenNarrowText(text).c_str());
}

} // namespace Common
