/*
 * Decides whether a value fits a pattern that is itself a tree of units. Match compares the types,
 * runs the test named by each trait of the pattern, and then descends into the properties of a
 * composite or falls back on equality. The tests are looked up by name in one table and take the
 * value and the trait's value; Or and Not call Match again, so patterns can nest. No state is kept
 * between calls.
 */
#include "enterprise/common/por/unit_match.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "core/common/message_template.h"
#include "enterprise/common/por/array_access.h"
#include "enterprise/common/por/compare.h"
#include "enterprise/common/por/const_data_accessor.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/utils.h"

namespace Por {
namespace {

using Unit = const View::Unit&;

constexpr Common::SourceFile File{"enterprise/common/por/unit_match"};

// Blames the pattern for a wrong type, with Code::InvalidPattern, where GetValue would throw
// Code::TypeMismatch. The reference points into the unit.
template <typename T>
const View::Value<T>& Require(Unit unit, const Common::ErrorSite& site) {
  const View::Value<T>* value = FindValue<T>(unit);
  if (!value) {
    throw ModuleError(Code::InvalidPattern, InvalidPatternArgumentText, site);
  }
  return *value;
}

// Applies the relation to the comparison result and 0: a result of 1 passes std::greater and fails
// std::less_equal. Units of different types fail without being compared.
template <typename Relation>
bool OrderPattern(Unit value, Unit argument) {
  return Util::HaveSameType(value, argument) && Relation()(Util::CompareUnits(value, argument), 0);
}

// Both bounds are inclusive: from 3 to 7 accepts 3 and 7 but not 8. Bounds of different types
// throw whatever the value is, while a value of another type than the bounds just fails.
bool BetweenPattern(Unit value, Unit argument) {
  const ConstDataAccessor bounds(&argument);
  Unit to = bounds["To"].Get();
  Unit from = bounds["From"].Get();
  if (!Util::HaveSameType(from, to)) {
    throw ModuleError(Code::InvalidPattern, BetweenBoundsTypeMismatchText, File.Site("ValidateBetweenPattern", 60));
  }
  return OrderPattern<std::greater_equal<>>(value, from) && OrderPattern<std::less_equal<>>(value, to);
}

bool LikePattern(Unit value, Unit argument) {
  const Common::String& wildcard = Require<Common::String>(argument, File.Site("ValidateLikePattern", 144)).Get();
  const auto isLike = [&](Unit candidate) {
    const auto* text = FindValue<Common::String>(candidate);
    return text && Common::WildcardMatch(text->Get(), wildcard, u'%', u'_');
  };
  // For a searchable array one matching element is enough, and elements that are not strings count
  // as no match. HasSearchableTrait has made sure that the value is an array.
  return Util::HasSearchableTrait(value) ? ForEach<const View::Unit>(Util::GetArrayValue(value), isLike)
                                         : isLike(value);
}

bool OrPattern(Unit value, Unit argument) {
  // An empty list of alternatives accepts any value; the walk alone would return false for it.
  // Otherwise the first match ends the walk.
  return Util::GetArraySize(argument) == 0 ||
         ForEach<const View::Unit>(Util::GetArrayValue(argument), [&](Unit pattern) { return Match(value, pattern); });
}

bool SourcePattern(Unit value, Unit argument) {
  // AnyValue is read here as a trait of the argument, not run as a test: with it, a Source trait
  // of any value will do.
  return Util::HasTrait(argument, "AnyValue") ? Util::HasTrait(value, "Source")
                                              : Util::HasTraitWithValue(value, "Source", argument);
}

bool DirectRelativePattern(Unit value, Unit argument) {
  const Common::String& prefix = Require<Common::String>(argument, File.Site("DirectRelativePattern", 201)).Get();
  const auto* text = FindValue<Common::String>(value);
  return text && text->Get().starts_with(prefix);
}

bool HasIntersectionPattern(Unit value, Unit argument) {
  const View::ArrayValue& elements = Require<ArrayTag>(value, File.Site("HasIntersectionPattern", 264));
  // Called for its check alone, so that an argument that is not an array throws even if the value
  // has no elements.
  Require<ArrayTag>(argument, File.Site("HasIntersectionPattern", 267));
  return ForEach<const View::Unit>(elements, [&](Unit element) { return Util::ArrayContainsValue(argument, element); });
}

struct NamedTest {
  std::string_view Name;
  PatternTest Test;
};

// Tests are called with the value first. IncludedInArray therefore takes the value as the array
// and looks for the argument in it, while In swaps the two and looks for the value in the
// argument.
constexpr NamedTest PatternRegistry[] = {
    {"AnyValue", [](Unit, Unit) { return true; }},
    {"Between", &BetweenPattern},
    {"EqualValue", &Util::AreValuesEqual},
    {"Greater", &OrderPattern<std::greater<>>},
    {"GreaterEqual", &OrderPattern<std::greater_equal<>>},
    {"IncludedInArray", &Util::ArrayContainsUnit},
    {"ValueIncludedInArray", &Util::ArrayContainsValue},
    {"In", [](Unit value, Unit argument) { return Util::ArrayContainsUnit(argument, value); }},
    {"ValueIn", [](Unit value, Unit argument) { return Util::ArrayContainsValue(argument, value); }},
    {"Is", [](Unit value, Unit argument) { return Util::HasTraitWithValue(value, "Is", argument); }},
    {"Less", &OrderPattern<std::less<>>},
    {"LessEqual", &OrderPattern<std::less_equal<>>},
    {"Like", &LikePattern},
    {"Not", [](Unit value, Unit argument) { return !Match(value, argument); }},
    {"Or", &OrPattern},
    {"Source", &SourcePattern},
    {"PrimaryKey", [](Unit value, Unit argument) { return Util::HasTraitWithValue(value, "PrimaryKey", argument); }},
    {"ForeignKey", [](Unit value, Unit argument) { return Util::HasTraitWithValue(value, "ForeignKey", argument); }},
    {"DirectRelative", &DirectRelativePattern},
    {"HasIntersection", &HasIntersectionPattern},
};

// The walk stops at the first test that fails, hence the negation. A pattern without traits
// passes, and a name is looked up only when its turn comes.
bool PassesTests(Unit value, Unit pattern) {
  return !ForEachTrait(
      pattern, [&](const View::Trait& test) { return !GetPatternByName(test.GetName())(value, test.GetValue()); });
}

// Properties that the pattern does not name are ignored. One that it names must exist even if its
// pattern is a nil that matches everything.
bool MatchProperties(const View::CompositeValue& value, const View::CompositeValue& pattern) {
  return !ForEach<const View::Property>(pattern, [&](const View::Property& wanted) {
    const View::Property* property = FindProperty(value, wanted.GetName());
    return !property || !Match(property->GetValue(), wanted.GetValue());
  });
}

} // namespace

PatternTest GetPatternByName(const NameKey& name) {
  const auto* found = std::ranges::find(PatternRegistry, std::string_view(name.GetText()), &NamedTest::Name);
  if (found == std::end(PatternRegistry)) {
    throw ModuleError(Code::InvalidPattern, Common::FormatMessage(UnknownPatternText, name.GetText()),
                      File.Site("GetPatternByName", 312));
  }
  return found->Test;
}

bool Match(const View::Unit& value, const View::Unit& pattern) {
  const bool hasTests = Util::HasAnyTrait(pattern);
  if (!hasTests && GetValueTypeIndex(pattern) == ValueType::Nil) {
    return true;
  }
  if (!Util::HaveSameType(value, pattern) || !PassesTests(value, pattern)) {
    return false;
  }
  // The types are known to be equal here, so GetValue below finds a composite.
  if (const View::CompositeValue* properties = FindValue<CompositeTag>(pattern)) {
    return MatchProperties(GetValue<CompositeTag>(value), *properties);
  }
  // With traits, the pattern's own value counts only for its type: a pattern 0 whose Greater trait
  // holds 3 accepts a 4 of the same type. Without traits, 4 would have to equal 0 and fails.
  return hasTests || Util::AreValuesEqual(value, pattern);
}

} // namespace Por
