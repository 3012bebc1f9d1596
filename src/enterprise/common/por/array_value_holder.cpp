/*
 * Carries out the changes to an array of owned units. Indexes and pointers are checked before the
 * list is touched, so a refused call leaves the array as it was. The Insert that copies builds a
 * new unit and passes it to the Insert that takes ownership, and removal from the front goes
 * through Erase.
 */
#include "enterprise/common/por/array_value_holder.h"

#include <cstddef>

#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/in_memory_unit_factory.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/array_value_holder"};

void CheckOutOfRange(std::uint64_t index, std::uint64_t limit) {
  if (index >= limit) {
    ThrowIndexOutOfRange();
  }
}

void CheckInsertion(std::uint64_t index, std::uint64_t size, const View::Unit* unit) {
  // Inserting at the end is allowed, so the limit is one more than the size: with 3 elements,
  // index 3 passes and index 4 throws.
  CheckOutOfRange(index, size + 1);
  if (!unit) {
    throw MakeModuleError(Code::NullPointer, NullPointerText, File.Site("CheckInsertion", 60));
  }
}

} // namespace

void ThrowIndexOutOfRange() {
  throw MakeModuleError(Code::IndexOutOfRange, IndexOutOfRangeText, File.Site("CheckOutOfRange", 53));
}

void ArrayValueHolder::Insert(std::uint64_t index, UnitToCopy unit) {
  // Must come before the copy, which dereferences the unit.
  CheckInsertion(index, GetSize(), unit.get());
  Construction::InMemoryUnitFactory factory;
  Insert(index, Util::CopyUnit(*unit, factory));
}

void ArrayValueHolder::Insert(std::uint64_t index, Construction::UnitPtr unit) {
  CheckInsertion(index, GetSize(), unit.get());
  InsertAt(Elements, index, std::move(unit));
}

void ArrayValueHolder::Erase(std::uint64_t index) {
  CheckOutOfRange(index, GetSize());
  Elements.erase(Elements.begin() + static_cast<std::ptrdiff_t>(index));
}

void ArrayValueHolder::PopBack() {
  if (!IsEmpty()) {
    Elements.pop_back();
  }
}

void ArrayValueHolder::PopFront() {
  if (!IsEmpty()) {
    Erase(0);
  }
}

Construction::Unit& ArrayValueHolder::At(std::uint64_t index) const {
  CheckOutOfRange(index, GetSize());
  return *Elements[index];
}

} // namespace Por
