#pragma once

#include <memory>
#include <span>

#include "core/common/text.h"
#include "enterprise/common/por/name_key.h"
#include "enterprise/common/por/unit_factory.h"

namespace GctFileItemProvider {

/// The properties, of item types and of items, by which the agent resolves human-readable paths.
/// This library sets only the first three.
namespace ResolveProperty {

inline constexpr char AlternativeNames[] = "AlternativeNames";
inline constexpr char HumanPathRefs[] = "HumanPathRefs";
inline constexpr char ResolveExpert[] = "ResolveExpert";
inline constexpr char CaseSensitiveResolveFlag[] = "CaseSensitiveResolveFlag";
inline constexpr char HumanRouteType[] = "HumanRouteType";
inline constexpr char ResolveRoots[] = "ResolveRoots";
inline constexpr char FixedResolveRoots[] = "FixedResolveRoots";
inline constexpr char ResolveShadowLayer[] = "ResolveShadowLayer";
inline constexpr char HumanResponsibilityLayer[] = "HumanResponsibiliyLayer"; ///< As the agent spells it.
inline constexpr char HumanProtocols[] = "HumanProtocols";
inline constexpr char HumanMatchByDisplayName[] = "HumanMatchByDisplayName";
inline constexpr char HumanDescriptionViaRoot[] = "HumanDescriptionViaRoot";
inline constexpr char FixedHumanRoot[] = "FixedHumanRoot";

} // namespace ResolveProperty

using TextList = std::span<const Common::String>;

/// An array of strings: what the object model's serializer makes of a vector of texts.
Por::Construction::UnitPtr MakeTextListUnit(TextList texts, Por::Construction::UnitFactory& factory);

/// Each sets one property of a composite. On failure `unit` stays as it was.
void SetTextListProperty(Por::Construction::Unit& unit, const Por::NameKey& name, TextList texts,
                         Por::Construction::UnitFactory& factory);
void SetAlternativeNames(Por::Construction::Unit& unit, TextList texts, Por::Construction::UnitFactory& factory);
void SetHumanPathRefs(Por::Construction::Unit& unit, TextList texts, Por::Construction::UnitFactory& factory);
void SetResolveExpert(Por::Construction::Unit& unit, bool value, Por::Construction::UnitFactory& factory);

} // namespace GctFileItemProvider
