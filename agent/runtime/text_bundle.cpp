/*
 * Builds, at compile time, a constant block that holds the English texts: a header, a table with
 * one slot for each possible key, then the texts themselves. Wording maps a key to its text, and
 * ForEachText walks the slots in ascending order. It runs twice, first to count the room that the
 * texts need and then to fill the block, so both passes see the same texts in the same order. When
 * a case is added to Wording, the sizes and offsets follow by themselves.
 */
#include "agent/runtime/text_bundle.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "core/common/localized_text.h"

namespace Agent {
namespace {

/// The slots lie between the header and this offset; the texts follow.
constexpr std::uint32_t SlotsEnd = 0xC000;
constexpr std::uint32_t SlotSize = sizeof(std::uint32_t);

/// A key that has no slot of its own fails the build.
consteval TextKey Slot(TextKey key) {
  // A key is itself the byte offset of its slot. 0xBFFC is the last that passes; 0xC000 lies
  // beyond the slots, and 0xBFFE is not a multiple of four.
  if (key < sizeof(Common::TextBundleHeader) || key >= SlotsEnd || key % SlotSize != 0) {
    // Never thrown at run time: a consteval call that reaches a throw is not a constant
    // expression, so compilation stops.
    throw "a text key must be a multiple of four between the bundle's header and the end of its slots";
  }
  return key;
}

/// The switch has no default, so a key without a wording, or two keys of one value, fail the build. Each case
/// names its key through Slot.
constexpr std::u16string_view Wording(TextKey key) {
  switch (key) {
  case Slot(ComponentNotFoundText): return u"The agent has no component '{0}'.";
  case Slot(ComponentIdNotFoundText): return u"The agent has no component with the identifier {0}.";
  case Slot(ComponentBadCastText): return u"The agent's component '{0}' does not offer the interface '{1}'.";
  case Slot(ComponentIdBadCastText): return u"The agent's component {0} does not offer the interface '{1}'.";

  case Slot(GeneralFailureText): return u"An operation on the object model failed: {0}";
  case Slot(TypeMismatchText): return u"Expected a value of type '{0}', but found one of type '{1}'.";
  case Slot(PropertyTypeMismatchText): return u"The property '{0}' must be of type '{1}', but is of type '{2}'.";
  case Slot(NullPointerText): return u"A unit, trait or property was expected, but none was given.";
  case Slot(IndexOutOfRangeText): return u"The array has no element at this index.";
  case Slot(PropertyNotFoundText): return u"The property '{0}' is missing.";
  case Slot(TraitNotFoundText): return u"The trait '{0}' is missing.";
  case Slot(TraitNotUniqueText): return u"The trait '{0}' occurs more than once.";
  case Slot(NodeWithoutUnitText): return u"The field '{0}' was closed before it had a value.";
  case Slot(UnexpectedOptionalFieldText): return u"The optional field '{0}' cannot have a member '{1}'.";
  case Slot(UnexpectedRawPtrFieldText): return u"The pointer field '{0}' cannot have a member '{1}'.";
  case Slot(PathWithoutLeadingDotText): return u"The unit path '{0}' does not begin with a dot.";
  case Slot(PathWithoutElementsText): return u"The unit path '{0}' has no elements.";
  case Slot(PathEndsWithSeparatorText): return u"The unit path '{0}' ends with a separator.";
  case Slot(PathBranchMissingText): return u"There is no unit at the path '{0}'.";
  case Slot(AssignPropertyNotFoundText): return u"Cannot assign: the source has a property that the destination lacks.";
  case Slot(AssignTypeMismatchText): return u"Cannot assign: the source and the destination differ in type.";
  case Slot(UnitsCannotBeAssignedText): return u"Cannot assign: the source has a trait that the destination lacks.";
  case Slot(MissingDataUnitText): return u"There is no data for the key '{0}'. Looked in: {1}";
  case Slot(UnknownPatternText): return u"There is no pattern test named '{0}'.";
  case Slot(InvalidPatternArgumentText): return u"The pattern test cannot be applied to these values.";
  case Slot(BetweenBoundsTypeMismatchText): return u"The bounds 'From' and 'To' of the pattern differ in type.";
  case Slot(MissingObjectPartText): return u"The object lacks its unit or its unit factory.";
  case Slot(PropertyProcessingErrorText): return u"The property '{0}' could not be processed.";
  case Slot(UnitMissingPropertyText): return u"The unit has nothing at the path '{0}'.";

  case Slot(AsyncGatewayExclusiveRequestText): return u"Waiting for exclusive access";
  case Slot(AsyncGatewaySharedRequestText): return u"Waiting for shared access";
  case Slot(AsyncIdleJobDescriptionText): return u"Waiting until cancelled";
  case Slot(AsyncJobDescriptionText): return u"Asynchronous job";
  case Slot(AsyncErrorExceptionTemplate): return u"An error was raised while {0}.";
  // This phrase and the next have no capital or full stop, and so read well after 'while' in a
  // template: An error was raised while finishing a job.
  case Slot(AsyncFinishOperationText): return u"finishing a job";
  case Slot(AsyncPerformOperationText): return u"performing an action";
  case Slot(AsyncStdExceptionTemplate): return u"An exception was raised while {0}: {1}";
  case Slot(AsyncUnknownExceptionTemplate): return u"An unknown exception was raised while {0}.";
  case Slot(AsyncCancelledText): return u"The operation was cancelled.";
  case Slot(AsyncInitialResultText): return u"The operation has no result yet.";
  case Slot(AsyncSyncErrorText): return u"A synchronous action raised an error.";
  case Slot(AsyncSyncStdExceptionTemplate): return u"A synchronous action raised an exception: {0}";
  case Slot(AsyncSyncUnknownExceptionText): return u"A synchronous action raised an unknown exception.";

  case Slot(UriInvalidUtf8Text): return u"The URI holds bytes that are not UTF-8.";
  case Slot(UriSyntaxErrorText): return u"The URI is malformed.";
  case Slot(UriTrailingInputText): return u"The URI is followed by an unexpected character.";
  case Slot(UriEmptyText): return u"The URI is empty.";
  case Slot(UriDecodeText): return u"The URI holds a malformed percent sequence.";
  case Slot(UriHexDigitText): return u"A hexadecimal digit was expected.";

  case Slot(ErrorItemDisplayNameText): return u"Error";
  case Slot(UnsupportedParentTypeText): return u"This provider lists no children for items of this type.";
  case Slot(ProtectorCreationFailureText): return u"The add-on '{0}' could not create its protector.";
  case Slot(InclusionRefusedText): return u"The item '{0}' could not be included in the selection.";
  case Slot(ProviderOutOfMemoryText): return u"There is not enough memory to create the item provider.";
  case Slot(NoFileSystemText): return u"No file system serves the path '{0}'.";
  case Slot(FindChildNotSupportedText): return u"This provider cannot find a child by its name.";
  case Slot(NfsVirtualRootDisplayName): return u"NFS folders";
  }
  // Reached for each slot without a case. ForEachText takes the empty view to mean no text, so a
  // case with an empty wording would be left out as well.
  return {};
}

template <typename Visit>
constexpr void ForEachText(Visit visit) {
  for (std::uint32_t slot = sizeof(Common::TextBundleHeader); slot < SlotsEnd; slot += SlotSize) {
    if (const std::u16string_view text = Wording(static_cast<TextKey>(slot)); !text.empty()) {
      visit(slot, text);
    }
  }
}

// In char16_t units, with one more per text for its terminating zero: 'Error' takes 6.
constexpr std::size_t TextUnits = [] {
  std::size_t units = 0;
  ForEachText([&](std::uint32_t, std::u16string_view text) { units += text.size() + 1; });
  return units;
}();

struct TextBundle {
  Common::TextBundleHeader Header;
  // As many slots as fit between the header and SlotsEnd, which puts Texts at offset 0xC000, where
  // the offsets below expect them.
  std::array<std::uint32_t, (SlotsEnd - sizeof Header) / SlotSize> Slots;
  std::array<char16_t, TextUnits> Texts;
};

constexpr TextBundle English = [] {
  // All slots and texts start as zero, so a slot without a text stays 0. No slot with a text can
  // hold 0, since the texts lie behind the slots.
  TextBundle bundle{{sizeof(TextBundle), Common::TextBundleStamp}, {}, {}};
  std::size_t unit = 0;
  ForEachText([&](std::uint32_t slot, std::u16string_view text) {
    const auto offset = static_cast<std::uint32_t>(SlotsEnd + unit * sizeof(char16_t));
    // The distance in bytes from the slot to its text, not from the start of the bundle. If slot
    // 0x1000 came first, it would hold 0xC000 - 0x1000 = 0xB000; after a first text of 5
    // characters the next begins at unit 6, offset 0xC00C.
    bundle.Slots[(slot - sizeof bundle.Header) / SlotSize] = offset - slot;
    // The copy returns the number of characters but writes no terminator; the added 1 steps over a
    // unit that is already zero.
    unit += text.copy(&bundle.Texts[unit], text.size()) + 1;
  });
  return bundle;
}();

} // namespace

// The same address on each call, valid as long as this library stays loaded.
const void* GetEnglishTextBundle() { return &English; }

} // namespace Agent
