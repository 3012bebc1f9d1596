#pragma once

#include <memory>

#include "enterprise/managers/gtob/protection/selection.h"

namespace Gtob::Gct {

/// A selection in front of another, which it does not own.
class SelectionBase : public Selection {
public:
  void Reserved4(void* argument) override { Delegate.Reserved4(argument); }

protected:
  explicit SelectionBase(Selection& delegate) : Delegate(delegate) {}

  Selection& GetDelegate() const { return Delegate; }

private:
  Selection& Delegate;
};

/// Passes every call on unchanged.
class DelegatingSelection : public SelectionBase {
public:
  explicit DelegatingSelection(Selection& delegate) : SelectionBase(delegate) {}

  std::shared_ptr<Async::Job> Include(const Gxt::ItemKey& key, const std::shared_ptr<const Por::View::Unit>& attributes,
                                      Async::ActionHandler& handler) override {
    return GetDelegate().Include(key, attributes, handler);
  }

  Common::Error Reserved3(void* first, void* second) override { return GetDelegate().Reserved3(first, second); }
};

class DelegatingSelectionFactory final : public SelectionFactory {
public:
  std::unique_ptr<Selection> Create(Selection& input) override { return std::make_unique<DelegatingSelection>(input); }
};

} // namespace Gtob::Gct
