#pragma once

#include <memory>
#include <utility>

#include "core/common/non_copyable.h"

namespace Por {

/// A position among the properties of a composite, which must outlive it. Copies share the position,
/// and it sees properties that are added or removed later.
template <typename Property>
class PropertyIterator {
public:
  /// What a composite implements.
  class State : Common::NonCopyable {
  public:
    virtual Property* GetCurrent() const = 0;
    virtual void Next() = 0;
  };

  explicit PropertyIterator(std::shared_ptr<State> state) : Position(std::move(state)) {}

  bool IsValid() const { return GetCurrent() != nullptr; }

  /// Null at the end.
  Property* GetCurrent() const { return Position->GetCurrent(); }

  /// Does nothing at the end.
  void Next() { Position->Next(); }

private:
  std::shared_ptr<State> Position;
};

} // namespace Por
