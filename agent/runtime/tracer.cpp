/*
 * Passes traced records on to one replaceable observer. Text and error calls both end in Deliver,
 * which builds a TraceRecord and calls the observer; while none is set, records are dropped.
 */
#include "agent/runtime/tracer.h"

#include "core/common/logging_bind.h"
#include "core/common/mutex.h"

namespace Agent {
namespace {

class Tracer final : public Logging::HostTracer {
public:
  void SetObserver(std::function<void(const TraceRecord&)> observer) {
    const Common::ScopedLock lock(Guard);
    // The old observer moves into the parameter, which is destroyed after the lock is released, so
    // its destructor does not run under the lock.
    Observer.swap(observer);
  }

  void TraceText(const void*, std::int32_t level, std::uint16_t facility, std::uint16_t code,
                 const char16_t* text) override {
    Deliver(level, facility, code, text, Common::Success);
  }

  void TraceExtended(const void* source, std::int32_t level, std::uint16_t facility, std::uint16_t code,
                     const char16_t* text, std::uint64_t, std::uint32_t) override {
    TraceText(source, level, facility, code, text);
  }

  void TraceError(const void*, std::int32_t level, const Common::Error& error) override {
    Deliver(level, 0, 0, u"", error);
  }

private:
  void Deliver(std::int32_t level, std::uint16_t facility, std::uint16_t code, const char16_t* text,
               const Common::Error& error) noexcept {
    try {
      // Held during the observer's call too, so SetObserver, called from another thread, returns
      // only when a call in progress has ended.
      const Common::ScopedLock lock(Guard);
      if (Observer) {
        Observer({level, facility, code, text, error});
      }
    } catch (...) {
      // Records are traced during clean-up, which a full log or heap must not break.
    }
  }

  Common::Mutex Guard;
  std::function<void(const TraceRecord&)> Observer;
};

/// Made when this library loads, so that it outlives every module that traces.
Tracer TheTracer;

} // namespace

void SetTraceObserver(std::function<void(const TraceRecord&)> observer) { TheTracer.SetObserver(std::move(observer)); }

} // namespace Agent

Logging::HostTracer* Logging_GetTracer() { return &Agent::TheTracer; }
