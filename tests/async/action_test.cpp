/*
 * Runs the small parts of the action layer one at a time and compares the error chains they yield,
 * outermost code first, so that {8, 5} is error 8 caused by error 5. Actions are executed into a
 * RecordingHandler, which shows the result; reference counts and weak pointers show who keeps an
 * object alive. AllocationFault makes memory run out at a chosen allocation. The fixture checks
 * the assertions at teardown, so a test must announce those it provokes.
 */
#include <stdexcept>
#include <thread>

#include "enterprise/common/async/cancel_disabling_action.h"
#include "enterprise/common/async/delegating_action_handler.h"
#include "enterprise/common/async/future.h"
#include "enterprise/common/async/idle_action.h"
#include "enterprise/common/async/synchronous_action.h"
#include "enterprise/common/async/text_description.h"
#include "tests/async/fixtures.h"
#include "tests/support/allocation_faults.h"

namespace Async {
namespace {

using Actions = AsyncTest;

// Want of memory gives a substitute error that must not stick: once memory is back, two threads
// race for the first real one and must get the same record, not merely equal ones. A new kind per
// round keeps that race a first use.
TEST_F(Actions, AKindPublishesOneErrorOnceThereIsMemory) {
  for (int round = 0; round < 100; ++round) {
    const ErrorKind kind(Code::NoResult, AsyncInitialResultText);
    {
      // Even rounds fail the first allocation, odd rounds the second, so Get has to cope with a
      // failure at either.
      const AllocationFault fault(static_cast<std::size_t>(round % 2));
      EXPECT_EQ(kind.Get().GetCode(), 0xFFF2);
    }
    Error theirs;
    std::jthread other([&] { theirs = kind.Get(); });
    const Error mine = kind.Get();
    other.join();
    ASSERT_EQ(mine.GetRecord(), theirs.GetRecord());
    ASSERT_EQ(mine.GetRecord()->LineTag, 0x67DF8F2F6F61640F);
    ASSERT_EQ(MessageOf(mine), "The operation has no result yet.");
  }
}

// Crosses three descriptions with three kinds of exception. The int stands for anything that is
// neither an Error nor a std::exception.
TEST_F(Actions, DescriptionsStandForEachKindOfException) {
  // A description that itself throws. A caught Error then comes through unchanged as {5}; the
  // other kinds end as 0xFFF2 with no message, and the 9 thrown here never shows.
  struct Failing final : OperationDescription {
    Error DescribeException(const Error&) const override { throw MakeError(9); }
    Error DescribeStdException(const std::exception&) const override { throw MakeError(9); }
    Error DescribeUnknownException() const override { throw std::bad_alloc(); }
  };
  static constexpr Common::SourceFile File{"file"};
  const NamedOperationDescription named(u"testing", File, {1, 2, 3});
  const TextDescription text(7, u"error", u"std: {0}", u"unknown", File.Site("Function", 4));
  const Failing failing;
  const std::exception_ptr error = std::make_exception_ptr(MakeError(5));
  // A non-ASCII text shows that what() survives insertion into a UTF-16 format.
  const std::exception_ptr standard = std::make_exception_ptr(std::runtime_error("é"));
  const std::exception_ptr unknown = std::make_exception_ptr(1);
  const struct {
    const OperationDescription& Description;
    std::exception_ptr Exception;
    Codes Chain;
    std::string Message;
  } cases[] = {
      {named, error, {0xF90006, 5}, "An error was raised while testing."},
      {named, standard, {0xF90007}, "An exception was raised while testing: é"},
      {named, unknown, {0xF90008}, "An unknown exception was raised while testing."},
      {text, error, {7, 5}, "error"},
      {text, standard, {7}, "std: é"},
      {text, unknown, {7}, "unknown"},
      {failing, error, {5}, MessageOf(MakeError(5))},
      {failing, standard, {0xFFF2}, ""},
      {failing, unknown, {0xFFF2}, ""},
  };
  for (const auto& [description, exception, chain, message] : cases) {
    try {
      std::rethrow_exception(exception);
    } catch (...) {
      // Must be called inside the catch block, since it is given only the description and finds
      // the exception as the one being handled.
      const Error described = DescribeCaughtException(description);
      EXPECT_EQ(CodesOf(described), chain);
      EXPECT_EQ(MessageOf(described), message);
    }
  }
}

// The context wraps a returned failure, giving {8, 5}, but not a thrown one, which gets 0xF9000B
// instead. Success stays an empty chain.
TEST_F(Actions, SynchronousActionAddsContextAndCatchesOnlyErrors) {
  struct Context {
    static Error ApplyContext(const Error& failure) { return WithCause(MakeError(8), failure); }
  };
  const std::pair<std::function<Error()>, Codes> cases[] = {
      {[] { return Success; }, {}},
      {[] { return MakeError(5); }, {8, 5}},
      {[]() -> Error { throw MakeError(5); }, {0xF9000B, 5}},
  };
  for (const auto& [function, chain] : cases) {
    RecordingHandler handler;
    EXPECT_EQ(MakeSynchronousAction(function, Context())->Execute(handler), nullptr);
    EXPECT_EQ(CodesOf(handler.GetResult()), chain);
  }
  // An empty std::function throws std::bad_function_call, which is no Error: it leaves Execute and
  // the handler is not completed.
  RecordingHandler handler;
  handler.ExpectNoCompletion();
  EXPECT_THROW(MakeSynchronousAction(std::function<Error()>())->Execute(handler), std::bad_function_call);
}

TEST_F(Actions, IdleJobsEndOnTheirFirstCancel) {
  RecordingHandler cancelled;
  RecordingHandler waiting;
  waiting.ExpectNoCompletion();
  const std::shared_ptr<Job> first = IdleAction().Execute(cancelled);
  const std::shared_ptr<Job> second = IdleAction().Execute(waiting);
  // Holds only while no other job is created between the two Execute calls.
  EXPECT_EQ(second->GetId(), first->GetId() + 1);
  EXPECT_EQ(first->Describe().Site.LineTag, 0x105CA0822A51EA7C);
  {
    // Two threads cancel the same job at once. The block joins the other one before the result is
    // read.
    const std::jthread other([&] { first->Cancel(); });
    first->Cancel();
  }
  EXPECT_TRUE(IsCancelled(cancelled.GetResult()));
  EXPECT_EQ(SiteOf(cancelled.GetResult()), "enterprise/common/async/idle_action:Cancel:36");
}

// The adaptor is built while the cell is empty and looks into it on each Execute: 0xF90001 at
// first, then 5 twice, as running the stored action does not use it up.
TEST_F(Actions, FutureActionRunsWhatTheCellHoldsThen) {
  const Future<std::unique_ptr<Action>> future;
  Detail::FutureActionAdaptor action(future);
  for (const Codes& expected : {Codes{0xF90001}, Codes{5}, Codes{5}}) {
    RecordingHandler handler;
    action.Execute(handler);
    EXPECT_EQ(CodesOf(handler.GetResult()), expected);
    if (!*future.Storage()) {
      *future.Storage() = std::make_unique<ImmediateResultAction>(MakeError(5));
    }
  }
}

TEST_F(Actions, DelegatingHandlerPassesOnWhatItsFilterThrows) {
  struct Rejecting final : DelegatingActionHandler {
    Error FilterResult(const Error&) override { throw WithCause(MakeError(8), MakeError(9)); }
  } delegating;
  // Without a handler, Completed asserts and returns, so the same object can be given one and
  // completed again.
  ExpectAssertion(R"(Handler && "Invalid Delegating Action Handler state.")");
  delegating.Completed(Success);

  RecordingHandler handler;
  delegating.SetHandler(handler);
  delegating.Completed(MakeError(5));
  EXPECT_THAT(CodesOf(handler.GetResult()), ElementsAre(8, 5));
}

// The action is a temporary, gone after Execute, and the job is dropped before completion. The run
// alone then keeps the inner action, and with it `manual`, alive.
TEST_F(Actions, CancelDisablingRunIgnoresCancelAndOutlivesItsActionAndJob) {
  auto inner = std::make_unique<ManualAction>();
  ManualAction& manual = *inner;
  RecordingHandler handler;
  std::shared_ptr<Job> job = MakeCancelDisablingAction(std::move(inner))->Execute(handler);
  job->Cancel();
  // The last handle goes here; only the weak pointer remains to show that the run frees itself
  // once completed.
  const std::weak_ptr<Job> watched = std::exchange(job, nullptr);
  EXPECT_EQ(manual.CountCancels(), 0);
  manual.Complete(MakeError(5));
  EXPECT_THAT(CodesOf(handler.GetResult()), ElementsAre(5));
  EXPECT_TRUE(watched.expired());
}

// The handler destroys the action while its Execute is still on the stack.
TEST_F(Actions, JobHandleKeepsTheObjectOfAnActionThatItsHandlerDestroyed) {
  const auto kept = std::make_shared<int>();
  std::unique_ptr<Action> action = MakeAction(&ImmediateSuccess, kept);
  RecordingHandler handler([&] { action.reset(); });
  std::shared_ptr<Job> handle = action->Execute(handler);
  // One count is the test's own, the other is held through the handle, as the action is already
  // gone.
  EXPECT_EQ(kept.use_count(), 2);
  handle.reset();
  EXPECT_EQ(kept.use_count(), 1);
}

TEST_F(Actions, LifeCycleHandleKeepsItsObjectsOrElseCancels) {
  ManualAction manual;
  RecordingHandler handler;
  const std::shared_ptr<Job> job = manual.Execute(handler);
  const auto kept = std::make_shared<int>();
  // A null inner job must work too: the handle then compares equal to null and yet owns `kept`.
  for (const std::shared_ptr<Job>& inner : {job, std::shared_ptr<Job>()}) {
    AllocationFault fault(0);
    const std::shared_ptr<Job> handle = Detail::MakeLifeCycleJob(inner, kept);
    // Disarm tells whether the fault struck, which proves that a single failed allocation was
    // overcome.
    EXPECT_TRUE(fault.Disarm());
    EXPECT_EQ(handle, inner);
    EXPECT_EQ(kept.use_count(), 2);
  }
  EXPECT_EQ(manual.CountCancels(), 0);

  // With every allocation failing, nothing can hold `kept`, so the plain job comes back and is
  // cancelled once rather than left running without its objects.
  AllocationFault fault(0, AllocationFault::Lasting::FromThenOn);
  const std::shared_ptr<Job> bare = Detail::MakeLifeCycleJob(job, kept);
  fault.Disarm();
  EXPECT_EQ(bare, job);
  EXPECT_EQ(kept.use_count(), 1);
  EXPECT_EQ(manual.CountCancels(), 1);
}

} // namespace
} // namespace Async
