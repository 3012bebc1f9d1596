/*
 * Supplies the process with one asynchronous service, which GetAsyncService hands out. Works go to
 * a WorkerPool and timed waits to a TickSource, while a captured Environment carries one thread's
 * number to another thread. The withheld flag and the chosen fault are atomics outside the
 * service, so they can be set without creating it.
 */
#include "agent/runtime/async_service.h"

#include <atomic>

#include "agent/runtime/tick_source.h"
#include "agent/runtime/worker_pool.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/thread_environment.h"

namespace Agent {
namespace {

constexpr std::uint64_t NoEnvironment = 0;

constinit std::atomic<std::uint64_t> LastEnvironmentId = NoEnvironment;
constinit thread_local std::uint64_t CurrentEnvironmentId = NoEnvironment;

constinit std::atomic<bool> Withheld = false;
constinit std::atomic<EnvironmentFault> Fault = EnvironmentFault::None;

constexpr Common::SourceFile File{"agent/runtime/async_service"};

void FailIf(EnvironmentFault fault, const char* function) {
  if (Fault == fault) {
    throw Common::Error(0x7B000001, "The thread environment failed.", File.Site(function, 1));
  }
}

class Environment final : public Async::ThreadEnvironment {
public:
  void Enter() override {
    FailIf(EnvironmentFault::Enter, "Enter");
    CurrentEnvironmentId = Id;
  }
  void Leave() override {
    FailIf(EnvironmentFault::Leave, "Leave");
    CurrentEnvironmentId = NoEnvironment;
  }
  void Restore() override { CurrentEnvironmentId = Id; }

private:
  // Taken on the thread that captures. If that thread has number 3, Enter gives the entering
  // thread 3 as well, and Leave puts it back to 0, so its next request for a number draws a new
  // one.
  const std::uint64_t Id = GetThreadEnvironmentId();
};

class Service final : public Async::Service, private Async::EnvironmentProvider {
public:
  ~Service() override {
    Workers.CancelFromNowOn();
    Drain();
    // The flag outlives the service, so a later GetAsyncService leaves the caller's pointer alone
    // instead of handing out a destroyed object.
    Withheld = true;
  }

  std::shared_ptr<Async::Job> Execute(Async::Work& work, Async::ActionHandler& handler) override {
    // A pointer without an owner: the caller must keep the work alive until its handler is
    // completed.
    return Workers.Execute({std::shared_ptr<void>(), &work}, handler);
  }

  std::shared_ptr<Async::Job> Execute(const std::shared_ptr<Async::Work>& work,
                                      Async::ActionHandler& handler) override {
    return Workers.Execute(work, handler);
  }

  EnvironmentProvider* GetEnvironmentProvider() override { return this; }
  Async::SynchronizationCallbackStorage* GetSynchronizationCallbackStorage() override { return &Callbacks; }
  Async::MetronomeProvider* GetMetronomeProvider() override { return &Ticks; }

  void Drain() {
    // Works start waits, and the handlers of waits start works.
    do {
      Workers.Drain();
    } while (Ticks.Drain());
  }

  void SetThreadCount(std::size_t count) {
    // A lower limit would not end threads already started; draining ends them, so the new limit
    // holds from the next work on.
    Drain();
    Workers.SetThreadLimit(count);
  }

private:
  std::shared_ptr<Async::ThreadEnvironment> Capture() override {
    FailIf(EnvironmentFault::Capture, "Capture");
    return std::make_shared<Environment>();
  }

  Async::TlsSynchronizationCallbackStorage Callbacks;
  TickSource Ticks;
  WorkerPool Workers;
};

/// Made on first use, so that it ends before the static objects that its last works may need.
Service& TheService() {
  static Service service;
  return service;
}

} // namespace

void DrainAsyncService() { TheService().Drain(); }

void SetAsyncThreadCount(std::size_t count) { TheService().SetThreadCount(count); }

void WithholdAsyncService(bool withheld) { Withheld = withheld; }

void SetEnvironmentFault(EnvironmentFault fault) { Fault = fault; }

std::uint64_t GetThreadEnvironmentId() {
  if (CurrentEnvironmentId == NoEnvironment) {
    // Counts from 1, which keeps 0 free to mean no number.
    CurrentEnvironmentId = ++LastEnvironmentId;
  }
  return CurrentEnvironmentId;
}

} // namespace Agent

void GetAsyncService(Async::Service** service) {
  if (!Agent::Withheld) {
    *service = &Agent::TheService();
  }
}
