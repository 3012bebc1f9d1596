/*
 * Stores an array as a list of units that it owns, and hands each element out in three flavours:
 * view, modification and construction. Reads by index, Front and Back included, meet in At, which
 * checks the range; additions meet in the two Inserts, which also refuse null. What a processor
 * receives is the stored unit itself and not a copy, so a reference kept from it dies when the
 * element is erased, popped or cleared.
 */
#pragma once

#include "enterprise/common/por/construction.h"
#include "enterprise/common/por/owned_list.h"

namespace Por {

/// Throws Code::IndexOutOfRange.
[[noreturn]] void ThrowIndexOutOfRange();

class ArrayValueHolder final : public Construction::ArrayValue {
public:
  bool IsEmpty() const override { return Elements.empty(); }
  std::uint64_t GetSize() const override { return Elements.size(); }

  void Get(std::uint64_t index, ItemProcessor<const View::Unit>& p) const override { p.Process(At(index)); }
  void Get(std::uint64_t index, ItemProcessor<Modification::Unit>& p) override { p.Process(At(index)); }
  void Get(std::uint64_t index, ItemProcessor<Construction::Unit>& p) override { p.Process(At(index)); }

  // An empty array has no index 0, so At throws and the processor is not called.
  void Front(ItemProcessor<const View::Unit>& p) const override { Get(0, p); }
  void Front(ItemProcessor<Modification::Unit>& p) override { Get(0, p); }
  void Front(ItemProcessor<Construction::Unit>& p) override { Get(0, p); }

  // In an empty array the index wraps round, and is out of range.
  void Back(ItemProcessor<const View::Unit>& p) const override { Get(GetSize() - 1, p); }
  void Back(ItemProcessor<Modification::Unit>& p) override { Get(GetSize() - 1, p); }
  void Back(ItemProcessor<Construction::Unit>& p) override { Get(GetSize() - 1, p); }

  void ForEach(ItemProcessor<const View::Unit>& p) const override { ProcessEach(Elements, p); }
  void ForEach(ItemProcessor<Modification::Unit>& p) override { ProcessEach(Elements, p); }
  void ForEach(ItemProcessor<Construction::Unit>& p) override { ProcessEach(Elements, p); }

  void Insert(std::uint64_t index, UnitToCopy unit) override;
  // The size is a valid place to insert, so only a null unit can be refused here.
  void PushBack(UnitToCopy unit) override { Insert(GetSize(), unit); }
  void PushFront(UnitToCopy unit) override { Insert(0, unit); }

  void Insert(std::uint64_t index, Construction::UnitPtr unit) override;
  void PushBack(Construction::UnitPtr unit) override { Insert(GetSize(), std::move(unit)); }
  void PushFront(Construction::UnitPtr unit) override { Insert(0, std::move(unit)); }

  void Clear() override { Elements.clear(); }
  void Erase(std::uint64_t index) override;
  void PopBack() override;
  void PopFront() override;

private:
  // Const, yet it gives a unit that can be changed, since the constness of the list does not reach
  // what its pointers own. The const overload of Get narrows the unit to a view again.
  Construction::Unit& At(std::uint64_t index) const;

  /// Most arrays are lists of a text or two.
  OwnedList<Construction::Unit, 2> Elements;
};

} // namespace Por
