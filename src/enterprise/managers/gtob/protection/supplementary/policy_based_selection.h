#pragma once

#include <memory>

#include "enterprise/managers/gtob/protection/supplementary/delegating_selection.h"

namespace Gtob::Gct {

/// Asks a policy, which it does not own, before it lets an item through. A refusal, or a failure of the
/// delegate, reaches the handler unchanged and is traced with the item's identity.
class PolicyBasedSelection : public DelegatingSelection {
public:
  PolicyBasedSelection(const SelectionPolicy& policy, Selection& delegate)
      : DelegatingSelection(delegate), Policy(policy) {}

  std::shared_ptr<Async::Job> Include(const Gxt::ItemKey& key, const std::shared_ptr<const Por::View::Unit>& attributes,
                                      Async::ActionHandler& handler) override;

private:
  const SelectionPolicy& Policy;
};

/// The base of factories that put a policy in front of another factory's selections. It owns neither.
class PolicyBasedSelectionFactory : public SelectionFactory {
protected:
  PolicyBasedSelectionFactory(const SelectionPolicy& policy, SelectionFactory& inner) : Policy(policy), Inner(inner) {}

  const SelectionPolicy& Policy;
  SelectionFactory& Inner;
};

/// A factory of PolicyBasedSelections, each of which owns the selection that `inner` made for its input.
/// Neither argument is empty.
std::unique_ptr<SelectionFactory> MakeInputHoldingSelectionFactory(std::unique_ptr<SelectionPolicy> policy,
                                                                   std::unique_ptr<SelectionFactory> inner);

} // namespace Gtob::Gct
