#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/por/view.h"

namespace Por {

/// The value of `key` in a dictionary, or null. A dictionary is a composite, or an array of composites
/// whose string "first" is the key and whose "second" is the value. There the first entry of the key
/// decides, and a "first" of another type counts as the empty key. `unit` may be null.
const View::Unit* FindMapElement(const View::Unit* unit, const NameKey& key);

/// Steps through nested dictionaries, and remembers the first key that was missing. It does not own the
/// unit that it reads.
class ConstDataAccessor {
public:
  explicit ConstDataAccessor(const View::Unit* unit) : Unit(unit) {}

  /// An accessor without a unit. Its error shows `owner`, unless that is null.
  ConstDataAccessor(std::shared_ptr<const View::Unit> owner, NameKey missingKey)
      : Owner(std::move(owner)), MissingKey(std::move(missingKey)) {}

  ConstDataAccessor operator[](const NameKey& key) const;

  /// Both throw Code::MissingDataUnit, naming the missing key, if there is no unit.
  void EnsureUnitIsValid() const;
  const View::Unit& Get() const;

private:
  std::shared_ptr<const View::Unit> Owner;
  const View::Unit* Unit = nullptr;
  NameKey MissingKey;
};

} // namespace Por
