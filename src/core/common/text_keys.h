#pragma once

#include <cstdint>

/// Every localised text of the library. A key is the byte offset of the text's slot in the agent's
/// text bundle: a multiple of four that never changes. The comments say what fills the placeholders.
enum TextKey : std::uint32_t {
  // Components
  ComponentNotFoundText = 0x0100,   ///< {0} component name
  ComponentIdNotFoundText = 0x0104, ///< {0} component identifier
  ComponentBadCastText = 0x0108,    ///< {0} component name, {1} type name
  ComponentIdBadCastText = 0x010C,  ///< {0} component identifier, {1} type name

  // Object model
  GeneralFailureText = 0x0200,       ///< {0} details
  TypeMismatchText = 0x0204,         ///< {0} expected type, {1} actual type
  PropertyTypeMismatchText = 0x0208, ///< {0} property, {1} expected type, {2} actual type
  NullPointerText = 0x020C,
  IndexOutOfRangeText = 0x0210,
  PropertyNotFoundText = 0x0214,        ///< {0} property
  TraitNotFoundText = 0x0218,           ///< {0} trait
  TraitNotUniqueText = 0x021C,          ///< {0} trait
  NodeWithoutUnitText = 0x0220,         ///< {0} field
  UnexpectedOptionalFieldText = 0x0224, ///< {0} field, {1} child
  UnexpectedRawPtrFieldText = 0x0228,   ///< {0} field, {1} child
  PathWithoutLeadingDotText = 0x022C,   ///< {0} path
  PathWithoutElementsText = 0x0230,     ///< {0} path
  PathEndsWithSeparatorText = 0x0234,   ///< {0} path
  PathBranchMissingText = 0x0238,       ///< {0} path of the missing parent
  AssignPropertyNotFoundText = 0x023C,
  AssignTypeMismatchText = 0x0240,
  UnitsCannotBeAssignedText = 0x0244,
  MissingDataUnitText = 0x0248, ///< {0} key, {1} the owner as printed, if there is one
  UnknownPatternText = 0x024C,  ///< {0} pattern
  InvalidPatternArgumentText = 0x0250,
  BetweenBoundsTypeMismatchText = 0x0254,
  MissingObjectPartText = 0x0258,
  PropertyProcessingErrorText = 0x025C, ///< {0} property
  UnitMissingPropertyText = 0x0260,     ///< {0} path

  // Jobs
  AsyncGatewayExclusiveRequestText = 0x1714,
  AsyncGatewaySharedRequestText = 0x1718,
  AsyncIdleJobDescriptionText = 0x171C,
  AsyncJobDescriptionText = 0x173C,
  AsyncErrorExceptionTemplate = 0x2CDC, ///< {0} operation
  AsyncFinishOperationText = 0x2CE0,
  AsyncPerformOperationText = 0x2CE4,
  AsyncStdExceptionTemplate = 0x2CE8,     ///< {0} operation, {1} the exception's text
  AsyncUnknownExceptionTemplate = 0x2CEC, ///< {0} operation
  AsyncCancelledText = 0x2D04,
  AsyncInitialResultText = 0x2D08,
  AsyncSyncErrorText = 0x2D1C,
  AsyncSyncStdExceptionTemplate = 0x2D20, ///< {0} the exception's text
  AsyncSyncUnknownExceptionText = 0x2D24,

  // URIs
  UriInvalidUtf8Text = 0xB148,
  UriSyntaxErrorText = 0xB14C,
  UriTrailingInputText = 0xB150,
  UriEmptyText = 0xB154,
  UriDecodeText = 0xB15C,
  UriHexDigitText = 0xB160,

  // Items and protection
  ErrorItemDisplayNameText = 0x1A14,
  UnsupportedParentTypeText = 0x414C,
  ProtectorCreationFailureText = 0x4CF4, ///< {0} add-on name
  InclusionRefusedText = 0x4D70,         ///< {0} the item's local identifier
  ProviderOutOfMemoryText = 0x72DC,
  NoFileSystemText = 0x7444, ///< {0} path
  FindChildNotSupportedText = 0x76CC,
  NfsVirtualRootDisplayName = 0x8BC4,
};
