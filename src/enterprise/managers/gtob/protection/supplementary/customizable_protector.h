#pragma once

#include <memory>

#include "enterprise/managers/gtob/protection/protector.h"

namespace Gtob::Gct {

/// Does nothing, and succeeds at once.
class NullProtection final : public Protection {
public:
  void Reserved2() override {}
  void Reserved3() override {}
  void Reserved4() override {}
  void Reserved5() override {}
  std::shared_ptr<Async::Job> Reserved6(void*, void*, Async::ActionHandler& handler) override;
};

class BaseProtector : public Protector {
public:
  void Reserved6() override {}
};

/// A protector assembled from factories that it does not own. Without the one it hands out a
/// DelegatingSelection, without the other a NullProtection.
class CustomizableProtector final : public BaseProtector {
public:
  CustomizableProtector(const Common::Guid& id, std::shared_ptr<const Por::View::Unit> itemType,
                        SelectionFactory* selections, ProtectionFactory* protections = nullptr);

  Common::Guid GetId() const override { return Id; }
  std::unique_ptr<Selection> CreateSelection(Selection& input) override;
  std::unique_ptr<Protection> CreateProtection() override;
  std::shared_ptr<const Por::View::Unit> GetItemType() const override { return ItemType; }

private:
  const Common::Guid Id;
  const std::shared_ptr<const Por::View::Unit> ItemType;
  SelectionFactory* const Selections;
  ProtectionFactory* const Protections;
};

/// A CustomizableProtector that owns its factories.
class CustomizableProtectorAggregator final : public BaseProtector {
public:
  CustomizableProtectorAggregator(const Common::Guid& id, std::shared_ptr<const Por::View::Unit> itemType,
                                  std::unique_ptr<SelectionFactory> selections,
                                  std::unique_ptr<ProtectionFactory> protections = nullptr);

  Common::Guid GetId() const override { return Inner.GetId(); }
  std::unique_ptr<Selection> CreateSelection(Selection& input) override { return Inner.CreateSelection(input); }
  std::unique_ptr<Protection> CreateProtection() override { return Inner.CreateProtection(); }
  std::shared_ptr<const Por::View::Unit> GetItemType() const override { return Inner.GetItemType(); }

private:
  CustomizableProtector Inner;
  const std::unique_ptr<SelectionFactory> Selections;
  const std::unique_ptr<ProtectionFactory> Protections;
};

} // namespace Gtob::Gct
