/*
 * Runs the collected actions through Sequence and links up to two watching handlers in front of
 * the caller's handler. A watcher is made when the first wait or result action is asked for, and
 * the next run takes it over.
 */
#include "enterprise/common/async/journal.h"

#include <utility>

#include "enterprise/common/async/life_cycle_job.h"
#include "enterprise/common/async/wait_completion_handler.h"

namespace Async {

std::shared_ptr<Job> Journal::Execute(ActionHandler& handler) {
  // A watcher serves one run only: a second, overlapping run would redirect the completion of the first.
  auto watchers =
      std::make_shared<Detail::ConsolidatedData<2>>(Detail::ConsolidatedData<2>{Waits.Unused, Results.Unused});
  ActionHandler* first = &handler;
  const WaitCompletionHandler* earlier = nullptr;
  // With both in use, the link of Waits gets `handler` and the link of Results gets the link of
  // Waits, so the sequence is handed the link of Results.
  for (Watcher* watcher : {&Waits, &Results}) {
    // The move empties Unused, so later runs skip this watcher, while Handler goes on serving new
    // actions.
    if (const std::shared_ptr<WaitCompletionHandler> link = std::move(watcher->Unused)) {
      link->SetHandler(*first);
      if (earlier) {
        link->OpenAfter(*earlier);
      }
      first = link.get();
      earlier = link.get();
    }
  }
  return Sequence.Run(IsCyclic(), *first, std::move(watchers));
}

std::unique_ptr<Action> Journal::MakeWaitAction() { return Waits.Obtain(false).MakeWaitAction(); }

std::unique_ptr<Action> Journal::MakeResultAction() { return Results.Obtain(true).MakeResultAction(); }

void Journal::SubmitFuture(const Future<std::unique_ptr<Action>>& future) {
  Submit(std::make_shared<Detail::FutureActionAdaptor<Future<std::unique_ptr<Action>>>>(future));
}

const WaitCompletionHandler& Journal::Watcher::Obtain(bool propagateResult) {
  if (!Handler) {
    Handler = std::make_shared<WaitCompletionHandler>();
    Handler->SetPropagateResult(propagateResult);
    Unused = Handler;
  }
  return *Handler;
}

} // namespace Async
