#pragma once

#include <array>
#include <string>
#include <string_view>

#include "enterprise/common/por/in_memory_unit_factory.h"
#include "tests/support/errors.h"

// A notation for units, so that cases fit in tables:
//
//     nil  true  7  'text'  [1 2]  {a=1 b=2}       a bare number is a dword
//     sbyte:-1  double:nan  blob:abc  error:5      other types go by their names
//     7<t=1 u=nil>                                 traits follow their unit

namespace Testing {

/// Builds with the agent's factory, so the code under test meets classes of another module.
Por::Construction::UnitPtr Parse(std::string_view text);
Por::Construction::UnitPtr Parse(std::string_view text, Por::Construction::UnitFactory& factory);

/// The agent's factory and one of foreign units, with which tables run their cases.
std::array<Por::Construction::UnitFactory*, 2> Factories();

/// The notation of a unit; "null" for none.
std::string Show(const Por::View::Unit* unit);
inline std::string Show(const Por::View::Unit& unit) { return Show(&unit); }

/// The code in hexadecimal and the site without its folder, as in "fa000b traits_holder:Add:109".
std::string Describe(const Common::Error& error);

/// The text that `operation` returns, or the description of the error that it throws.
template <typename Operation>
std::string Outcome(Operation operation) {
  std::string text;
  const Common::Error error = Thrown([&] { text = operation(); });
  return error.Failed() ? Describe(error) : text;
}

template <typename Operation>
std::string Failure(Operation operation) {
  return Describe(Thrown(operation));
}

inline constexpr char TypeMismatch[] = "fa000a types_mismatch:MakeTypeMismatchError:62";
inline constexpr char OutOfRange[] = "fa000f array_value_holder:CheckOutOfRange:53";
inline constexpr char NullTraitValue[] = "fa000b trait_holder:TraitHolder:37";

inline Por::Construction::UnitFactory& Factory() { return Por::DefaultUnitFactory(); }

} // namespace Testing
