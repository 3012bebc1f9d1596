#include "enterprise/common/por/pattern_finalizer.h"

#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/unit_explorer.h"
#include "enterprise/common/por/utils.h"

namespace Por {
namespace {

class MatchingPatternFinalizer final : public Construction::BaseUnitExplorer {
public:
  explicit MatchingPatternFinalizer(Construction::UnitFactory& factory) : Factory(factory) {}

  using BaseUnitExplorer::Process;
  using BaseUnitExplorer::Visit;

  bool Process(Construction::Unit& unit) override {
    if (const ValueType type = GetValueTypeIndex(unit); type > ValueType::Nil && type < ValueType::Array) {
      Util::AddTrait(unit, "EqualValue", Util::CopyValue(unit, Factory), Factory);
    }
    return BaseUnitExplorer::Process(unit);
  }

  /// An array is matched as a whole, by value, so its elements stay as they are.
  void Visit(Construction::ArrayValue&) override {}

private:
  Construction::UnitFactory& Factory;
};

} // namespace

void FinalizeMatchingPattern(Construction::Unit& example, Construction::UnitFactory& factory) {
  MatchingPatternFinalizer(factory).Process(example);
}

} // namespace Por
