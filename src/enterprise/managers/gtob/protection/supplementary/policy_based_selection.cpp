#include "enterprise/managers/gtob/protection/supplementary/policy_based_selection.h"

#include <utility>

#include "core/common/message_template.h"
#include "core/common/trace.h"
#include "enterprise/common/async/action_adaptor.h"
#include "enterprise/common/async/include/detail/method_step_handler.h"
#include "enterprise/common/async/step_control.h"

namespace Gtob::Gct {
namespace {

constexpr Common::SourceFile File{"enterprise/managers/gtob/protection/supplementary/policy_based_selection",
                                  0x85DF08C45E1E0666};

enum class Code : std::uint32_t { InclusionRefused = 0x133003D };

class CheckedInclusionJob final : public Async::JobComposition<CheckedInclusionJob> {
public:
  CheckedInclusionJob(Gxt::ItemKey key, std::shared_ptr<const Por::View::Unit> attributes, Selection& delegate)
      : Key(std::move(key)), Attributes(std::move(attributes)), Delegate(delegate) {}

  void Start(const SelectionPolicy& policy, Async::ActionHandler& handler) {
    Control->Initialize(handler, &Step, nullptr, shared_from_this());
    Async::ActionRefAdaptor check(
        [&](Async::ActionHandler& checked) { return policy.Check(Key, Attributes, Verdict, checked); });
    Control->Perform(check, &Step);
  }

private:
  /// Runs after the check, and once more if the delegate fails.
  Common::Error ProcessCheckFailure(const Common::Error& previous) {
    const Common::Error& objection = previous.Failed() || Verdict.Objection == 0 ? previous : Verdict.Reason;
    if (objection.Failed()) {
      TraceRefusal(objection);
      return objection;
    }
    Async::ActionRefAdaptor include(
        [this](Async::ActionHandler& included) { return Delegate.Include(Key, Attributes, included); });
    Control->Perform(include, nullptr);
    return Common::Success;
  }

  void TraceRefusal(const Common::Error& objection) const {
    const Common::Error refusal(Code::InclusionRefused,
                                Common::FormatMessage(InclusionRefusedText, Key.GetID().ToString()),
                                File.Site("ProcessCheckFailure", 77));
    Common::TraceErrorEvent(Common::TraceLevel::Detail, Common::WithCause(refusal, objection));
  }

  Async::Detail::ObjectMethodHandler<CheckedInclusionJob> Step{this, &CheckedInclusionJob::ProcessCheckFailure};
  const Gxt::ItemKey Key;
  const std::shared_ptr<const Por::View::Unit> Attributes;
  SelectionPolicy::CheckResult Verdict;
  Selection& Delegate;
};

class HoldingPolicyBasedSelection final : public PolicyBasedSelection {
public:
  HoldingPolicyBasedSelection(const SelectionPolicy& policy, std::unique_ptr<Selection> delegate)
      : PolicyBasedSelection(policy, *delegate), HeldDelegate(std::move(delegate)) {}

private:
  const std::unique_ptr<Selection> HeldDelegate;
};

class InputHoldingSelectionFactory final : public PolicyBasedSelectionFactory {
public:
  InputHoldingSelectionFactory(std::unique_ptr<SelectionPolicy> policy, std::unique_ptr<SelectionFactory> inner)
      : PolicyBasedSelectionFactory(*policy, *inner), HeldPolicy(std::move(policy)), HeldInner(std::move(inner)) {}

  std::unique_ptr<Selection> Create(Selection& input) override {
    return std::make_unique<HoldingPolicyBasedSelection>(Policy, Inner.Create(input));
  }

private:
  const std::unique_ptr<SelectionPolicy> HeldPolicy;
  const std::unique_ptr<SelectionFactory> HeldInner;
};

} // namespace

std::shared_ptr<Async::Job> PolicyBasedSelection::Include(const Gxt::ItemKey& key,
                                                          const std::shared_ptr<const Por::View::Unit>& attributes,
                                                          Async::ActionHandler& handler) {
  auto job = std::make_shared<CheckedInclusionJob>(key, attributes, GetDelegate());
  job->Start(Policy, handler);
  return job;
}

std::unique_ptr<SelectionFactory> MakeInputHoldingSelectionFactory(std::unique_ptr<SelectionPolicy> policy,
                                                                   std::unique_ptr<SelectionFactory> inner) {
  return std::make_unique<InputHoldingSelectionFactory>(std::move(policy), std::move(inner));
}

} // namespace Gtob::Gct
