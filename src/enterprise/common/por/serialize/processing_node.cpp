/*
 * Builds the tree of units for serialized fields. A node gathers the finished children of its
 * field through Process; Finalize then has TakeUnit make one unit of them and adds the field's
 * version and traits to it. FindKeywordNode chooses the node class for a field named by a type
 * keyword, and such a node records the type as traits such as IsContainer, IsReference or
 * IsOptional. TakeUnit moves the gathered children out, so Finalize must come once, after the last
 * Process.
 */
#include "enterprise/common/por/serialize/processing_node.h"

#include <algorithm>
#include <vector>

#include "core/common/assertion.h"
#include "core/common/message_template.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/utils.h"

namespace Por::Serialization {
namespace {

using Construction::UnitPtr;
using ::Serialization::ClassIdFieldName;
using ::Serialization::ObjectFieldName;

/// The nodes report as a part of their serializer.
constexpr Common::SourceFile File{"enterprise/common/por/serialize/por_serializer"};

// Each child replaces the one before it. If none came, or the last was null, TakeUnit returns null
// and Finalize throws.
class BridgeNode final : public ProcessingNode {
public:
  using ProcessingNode::ProcessingNode;

  void Process(const FieldDescriptor&, UnitPtr unit) override { Last = std::move(unit); }

private:
  UnitPtr TakeUnit() override { return std::move(Last); }

  UnitPtr Last;
};

class CompositeNode final : public ProcessingNode {
public:
  using ProcessingNode::ProcessingNode;

  void Process(const FieldDescriptor& child, UnitPtr unit) override {
    // A null child fails the check and is left out, so TakeUnit can rely on the units in Children.
    if (Common::Verify(unit != nullptr, "value.get()", File, 176)) {
      Children.push_back({NameKey(child.Name), std::move(unit)});
    }
  }

private:
  struct Child {
    NameKey Name;
    UnitPtr Unit;
  };

  UnitPtr TakeUnit() override {
    const auto classId = std::ranges::find(Children, NameKey(ClassIdFieldName), &Child::Name);
    const auto body = std::ranges::find(Children, NameKey(ObjectFieldName), &Child::Name);
    // An object made of just a class id and a composite body is folded into the body: the class id
    // becomes the body's IsPolymorph trait, and neither field name remains as a property. The two
    // may come in either order. With a third child, or a body that is a string, say, nothing is
    // folded and the children become properties of a new composite in the order in which they
    // came.
    if (Children.size() == 2 && classId != Children.end() && body != Children.end() && body->Unit &&
        Util::IsCompositeUnit(*body->Unit)) {
      Util::AddTrait(*body->Unit, "IsPolymorph", std::move(classId->Unit), Factory);
      return std::move(body->Unit);
    }
    UnitPtr composite = Factory.CreateComposite();
    for (Child& child : Children) {
      Util::AddProperty(*composite, child.Name, std::move(child.Unit), Factory);
    }
    return composite;
  }

  // Held back until TakeUnit, because only the full set of children shows whether the object can
  // be folded.
  std::vector<Child> Children;
};

/// A node whose field is named by a type keyword.
class KeywordNode : public ProcessingNode {
public:
  using ProcessingNode::ProcessingNode;

protected:
  /// `unit`, or nil if that is null, with the keyword as a trait.
  UnitPtr MarkWithKeyword(UnitPtr unit, const NameKey& trait) const {
    // The trait needs a unit to sit on, so a pointer or optional without a value becomes nil: a
    // "shared_ptr" field with no pointee gives nil with IsReference set to "shared_ptr". Finalize
    // therefore does not reject it as a node without a unit.
    if (!unit) {
      unit = Factory.CreateNil();
    }
    // The field's name is the keyword itself. Storing it keeps types apart that share a node
    // class: "vector" and "map" both become arrays marked IsContainer, with different values of
    // that trait.
    Util::AddTrait(*unit, trait, Factory.CreateString(Common::StringFromUtf8(Field.Name)), Factory);
    return unit;
  }

  Common::Error MakeUnexpectedChildError(TextKey text, const FieldDescriptor& child, std::uint32_t line) const {
    return {Code::SerializationFailure, Common::FormatMessage(text, Field.Name, child.Name),
            File.Site("Process", line)};
  }
};

// The names of the children are dropped, and their order of arrival becomes the order of the
// elements.
class ContainerNode final : public KeywordNode {
public:
  using KeywordNode::KeywordNode;

  void Process(const FieldDescriptor&, UnitPtr unit) override {
    if (Common::Verify(unit != nullptr, "value.get()", File, 170)) {
      Elements.push_back(std::move(unit));
    }
  }

private:
  UnitPtr TakeUnit() override {
    UnitPtr array = MarkWithKeyword(Factory.CreateArray(), "IsContainer");
    for (UnitPtr& element : Elements) {
      GetValue<ArrayTag>(*array).PushBack(std::move(element));
    }
    return array;
  }

  std::vector<UnitPtr> Elements;
};

// The mark and the pointee may come in either order, since they are joined in TakeUnit. The mark
// ends up as a trait on the pointee's unit, beside IsReference.
class RawPtrNode final : public KeywordNode {
public:
  using KeywordNode::KeywordNode;

  void Process(const FieldDescriptor& child, UnitPtr unit) override {
    if (child.Name == "ptr_mark") {
      Mark = std::move(unit);
    } else if (child.Name == "ptr_value") {
      Pointee = std::move(unit);
    } else {
      throw MakeUnexpectedChildError(UnexpectedRawPtrFieldText, child, 414);
    }
  }

private:
  UnitPtr TakeUnit() override {
    UnitPtr unit = MarkWithKeyword(std::move(Pointee), "IsReference");
    Util::AddTrait(*unit, NameKey(std::string("ptr_mark")), std::move(Mark), Factory);
    return unit;
  }

  UnitPtr Mark;
  UnitPtr Pointee;
};

class SmartPtrNode final : public KeywordNode {
public:
  using KeywordNode::KeywordNode;

  // Any name but that of the class id counts as the pointee, so unlike RawPtrNode this node
  // rejects no child by its name.
  void Process(const FieldDescriptor& child, UnitPtr unit) override {
    (child.Name == ClassIdFieldName ? ClassId : Pointee) = std::move(unit);
  }

private:
  UnitPtr TakeUnit() override {
    UnitPtr unit = MarkWithKeyword(std::move(Pointee), "IsReference");
    // The class id is optional: without one the pointee is marked as a reference only.
    if (ClassId) {
      Util::AddTrait(*unit, "IsPolymorph", std::move(ClassId), Factory);
    }
    return unit;
  }

  UnitPtr ClassId;
  UnitPtr Pointee;
};

class OptionalTypeNode final : public KeywordNode {
public:
  using KeywordNode::KeywordNode;

  void Process(const FieldDescriptor& child, UnitPtr unit) override {
    if (child.Name == "is_null" || child.Name == "is_init") {
      // The two flag names are not translated into each other. The one that came is remembered and
      // becomes the name of the trait, so a reader must handle both "is_null" and "is_init".
      FlagName = NameKey(child.Name);
      Flag = std::move(unit);
    } else if (child.Name != "value") {
      throw MakeUnexpectedChildError(UnexpectedOptionalFieldText, child, 521);
    } else if (Util::HasTrait(*unit, "IsOptional")) {
      // A nested optional is wrapped, or its traits would mix with this one's.
      Value = Factory.CreateComposite();
      Util::AddProperty(*Value, NameKey(child.Name), std::move(unit), Factory);
      // Tells the wrapper from an optional whose value is an ordinary composite with a property
      // named "value".
      Util::AddNilTrait(*Value, "IsRecursive", Factory);
    } else {
      Value = std::move(unit);
    }
  }

private:
  UnitPtr TakeUnit() override {
    UnitPtr unit = MarkWithKeyword(std::move(Value), "IsOptional");
    Util::AddTrait(*unit, FlagName, std::move(Flag), Factory);
    return unit;
  }

  NameKey FlagName;
  UnitPtr Flag;
  UnitPtr Value;
};

// Gives the constructors of all node classes the signature of NodeFactory, so that the keyword
// table can hold them as plain function pointers.
template <typename Node>
std::unique_ptr<ProcessingNode> MakeNode(const FieldDescriptor& field, Construction::UnitFactory& factory) {
  return std::make_unique<Node>(field, factory);
}

struct Keyword {
  std::string_view Name;
  NodeFactory MakeNode;
};

// A new keyword needs a name of its own, since the search takes the first match.
constexpr Keyword Keywords[] = {
    {"vector", &MakeNode<ContainerNode>},
    {"map", &MakeNode<ContainerNode>},
    {"multimap", &MakeNode<ContainerNode>},
    {"set", &MakeNode<ContainerNode>},
    {"list", &MakeNode<ContainerNode>},
    {"raw_ptr", &MakeNode<RawPtrNode>},
    {"shared_ptr", &MakeNode<SmartPtrNode>},
    {"auto_ptr", &MakeNode<SmartPtrNode>},
    {"optional_type", &MakeNode<OptionalTypeNode>},
    {"optional", &MakeNode<OptionalTypeNode>},
    {"checked_type", &MakeNode<OptionalTypeNode>},
};

} // namespace

UnitPtr ProcessingNode::Finalize() {
  // The field's traits go onto whatever unit TakeUnit returns. For a bridge that is the child's
  // own unit, which keeps the traits it already has and gains those of the bridge's field.
  UnitPtr unit = TakeUnit();
  if (!unit) {
    throw Common::Error(Code::SerializationFailure, Common::FormatMessage(NodeWithoutUnitText, Field.Name),
                        File.Site("Finalize", 214));
  }
  ApplyFieldTraits(*unit, Field, Factory);
  return unit;
}

std::unique_ptr<ProcessingNode> MakeBridgeNode(const FieldDescriptor& field, Construction::UnitFactory& factory) {
  return MakeNode<BridgeNode>(field, factory);
}

std::unique_ptr<ProcessingNode> MakeCompositeNode(const FieldDescriptor& field, Construction::UnitFactory& factory) {
  return MakeNode<CompositeNode>(field, factory);
}

NodeFactory FindKeywordNode(std::string_view name) {
  // Whole names are compared, case included: "optional" and "optional_type" need an entry each,
  // and "Vector" finds nothing.
  const auto* found = std::ranges::find(Keywords, name, &Keyword::Name);
  return found != std::end(Keywords) ? found->MakeNode : nullptr;
}

void WriteTraitValue(Construction::Unit& unit, const ::Serialization::MetaInfoTrait& trait,
                     Construction::UnitFactory& factory) {
  // A string_view must not be built from a null pointer, so a missing kind is replaced first and
  // then compared like any other.
  const std::string_view kind = trait.Kind ? trait.Kind : "";
  UnitPtr value;
  if (kind == ::Serialization::StringValueKind) {
    value = factory.CreateString(Common::StringFromUtf8(trait.Value));
  } else if (kind == ::Serialization::NilValueKind) {
    value = factory.CreateNil();
  } else {
    Common::AssertionFailed(R"(false && "Unknown trait value type!")", File.GetPath(), 151);
  }
  // The round trip replaces what is not UTF-8.
  const NameKey name(Common::Utf8FromString(Common::StringFromUtf8(trait.Name)));
  Util::AddTrait(unit, name, std::move(value), factory);
}

void ApplyFieldTraits(Construction::Unit& unit, const FieldDescriptor& field, Construction::UnitFactory& factory) {
  if (field.Version != 0) {
    Util::AddTrait(unit, "Version", factory.CreateQWord(field.Version), factory);
  }
  // Either list may be null and is then skipped. Traits of the first list are added before those
  // of the second.
  for (const auto* traits : {field.FirstTraits.get(), field.SecondTraits.get()}) {
    if (traits) {
      for (const ::Serialization::MetaInfoTrait& trait : *traits) {
        WriteTraitValue(unit, trait, factory);
      }
    }
  }
}

} // namespace Por::Serialization
