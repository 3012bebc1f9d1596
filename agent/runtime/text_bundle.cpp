#include "agent/runtime/text_bundle.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "core/common/localized_text.h"

namespace Agent {
namespace {

/// The switch has no default, so a key without a wording, or two keys of one value, fail the build.
constexpr std::u16string_view Wording(TextKey key) {
  switch (key) {
  case ComponentNotFoundText: return u"The agent has no component '{0}'.";
  case ComponentIdNotFoundText: return u"The agent has no component with the identifier {0}.";
  case ComponentBadCastText: return u"The agent's component '{0}' does not offer the interface '{1}'.";
  case ComponentIdBadCastText: return u"The agent's component {0} does not offer the interface '{1}'.";

  case GeneralFailureText: return u"An operation on the object model failed: {0}";
  case TypeMismatchText: return u"Expected a value of type '{0}', but found one of type '{1}'.";
  case PropertyTypeMismatchText: return u"The property '{0}' must be of type '{1}', but is of type '{2}'.";
  case NullPointerText: return u"A unit, trait or property was expected, but none was given.";
  case IndexOutOfRangeText: return u"The array has no element at this index.";
  case PropertyNotFoundText: return u"The property '{0}' is missing.";
  case TraitNotFoundText: return u"The trait '{0}' is missing.";
  case TraitNotUniqueText: return u"The trait '{0}' occurs more than once.";
  case NodeWithoutUnitText: return u"The field '{0}' was closed before it had a value.";
  case UnexpectedOptionalFieldText: return u"The optional field '{0}' cannot have a member '{1}'.";
  case UnexpectedRawPtrFieldText: return u"The pointer field '{0}' cannot have a member '{1}'.";
  case PathWithoutLeadingDotText: return u"The unit path '{0}' does not begin with a dot.";
  case PathWithoutElementsText: return u"The unit path '{0}' has no elements.";
  case PathEndsWithSeparatorText: return u"The unit path '{0}' ends with a separator.";
  case PathBranchMissingText: return u"There is no unit at the path '{0}'.";
  case AssignPropertyNotFoundText: return u"Cannot assign: the source has a property that the destination lacks.";
  case AssignTypeMismatchText: return u"Cannot assign: the source and the destination differ in type.";
  case UnitsCannotBeAssignedText: return u"Cannot assign: the source has a trait that the destination lacks.";
  case MissingDataUnitText: return u"There is no data for the key '{0}'. Looked in: {1}";
  case UnknownPatternText: return u"There is no pattern test named '{0}'.";
  case InvalidPatternArgumentText: return u"The pattern test cannot be applied to these values.";
  case BetweenBoundsTypeMismatchText: return u"The bounds 'From' and 'To' of the pattern differ in type.";
  case MissingObjectPartText: return u"The object lacks its unit or its unit factory.";
  case PropertyProcessingErrorText: return u"The property '{0}' could not be processed.";
  case UnitMissingPropertyText: return u"The unit has nothing at the path '{0}'.";

  case AsyncGatewayExclusiveRequestText: return u"Waiting for exclusive access";
  case AsyncGatewaySharedRequestText: return u"Waiting for shared access";
  case AsyncIdleJobDescriptionText: return u"Waiting until cancelled";
  case AsyncJobDescriptionText: return u"Asynchronous job";
  case AsyncErrorExceptionTemplate: return u"An error was raised while {0}.";
  case AsyncFinishOperationText: return u"finishing a job";
  case AsyncPerformOperationText: return u"performing an action";
  case AsyncStdExceptionTemplate: return u"An exception was raised while {0}: {1}";
  case AsyncUnknownExceptionTemplate: return u"An unknown exception was raised while {0}.";
  case AsyncCancelledText: return u"The operation was cancelled.";
  case AsyncInitialResultText: return u"The operation has no result yet.";
  case AsyncSyncErrorText: return u"A synchronous action raised an error.";
  case AsyncSyncStdExceptionTemplate: return u"A synchronous action raised an exception: {0}";
  case AsyncSyncUnknownExceptionText: return u"A synchronous action raised an unknown exception.";

  case UriInvalidUtf8Text: return u"The URI holds bytes that are not UTF-8.";
  case UriSyntaxErrorText: return u"The URI is malformed.";
  case UriTrailingInputText: return u"The URI is followed by an unexpected character.";
  case UriEmptyText: return u"The URI is empty.";
  case UriDecodeText: return u"The URI holds a malformed percent sequence.";
  case UriHexDigitText: return u"A hexadecimal digit was expected.";

  case ErrorItemDisplayNameText: return u"Error";
  case UnsupportedParentTypeText: return u"This provider lists no children for items of this type.";
  case ProtectorCreationFailureText: return u"The add-on '{0}' could not create its protector.";
  case InclusionRefusedText: return u"The item '{0}' could not be included in the selection.";
  case ProviderOutOfMemoryText: return u"There is not enough memory to create the item provider.";
  case NoFileSystemText: return u"No file system serves the path '{0}'.";
  case FindChildNotSupportedText: return u"This provider cannot find a child by its name.";
  case NfsVirtualRootDisplayName: return u"NFS folders";
  }
  return {};
}

/// The slots lie between the header and this offset; the texts follow.
constexpr std::uint32_t SlotsEnd = 0xC000;
constexpr std::uint32_t SlotSize = sizeof(std::uint32_t);

template <typename Visit>
constexpr void ForEachText(Visit visit) {
  for (std::uint32_t slot = sizeof(Common::TextBundleHeader); slot < SlotsEnd; slot += SlotSize) {
    if (const std::u16string_view text = Wording(static_cast<TextKey>(slot)); !text.empty()) {
      visit(slot, text);
    }
  }
}

constexpr std::size_t TextUnits = [] {
  std::size_t units = 0;
  ForEachText([&](std::uint32_t, std::u16string_view text) { units += text.size() + 1; });
  return units;
}();

struct TextBundle {
  Common::TextBundleHeader Header;
  std::array<std::uint32_t, (SlotsEnd - sizeof Header) / SlotSize> Slots;
  std::array<char16_t, TextUnits> Texts;
};

constexpr TextBundle English = [] {
  TextBundle bundle{{sizeof(TextBundle), Common::TextBundleStamp}, {}, {}};
  std::size_t unit = 0;
  ForEachText([&](std::uint32_t slot, std::u16string_view text) {
    const auto offset = static_cast<std::uint32_t>(SlotsEnd + unit * sizeof(char16_t));
    bundle.Slots[(slot - sizeof bundle.Header) / SlotSize] = offset - slot;
    unit += text.copy(&bundle.Texts[unit], text.size()) + 1;
  });
  return bundle;
}();

} // namespace

const void* GetEnglishTextBundle() { return &English; }

} // namespace Agent
