#include "enterprise/common/por/serialize/por_serializer.h"

#include <optional>
#include <vector>

#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/serialize/processing_node.h"
#include "enterprise/common/por/utils.h"

namespace Por::Serialization {
namespace {

using ::Serialization::SharedBuffer;
using Field = const FieldDescriptor&;

class PORSerializer final : public PorAwareSerializer {
public:
  PORSerializer(Construction::UnitFactory& factory, Construction::UnitPtr& result) : Result(result), Factory(factory) {
    RegisterInterface<PorAwareSerializer>(*this);
  }

  void Write(Field field, bool value) override { AddUnit(field, Factory.CreateBoolean(value)); }
  void Write(Field field, std::uint8_t value) override { AddUnit(field, Factory.CreateByte(value)); }
  void Write(Field field, const Common::Guid& value) override { AddUnit(field, Factory.CreateGuid(value)); }
  void Write(Field field, const Common::Error& value) override { AddUnit(field, Factory.CreateError(value)); }
  void Write(Field field, const Common::String& value) override { AddUnit(field, Factory.CreateString(value)); }
  void Write(Field field, const std::uint32_t& value) override { AddUnit(field, Factory.CreateDWord(value)); }
  void Write(Field field, const double& value) override { AddUnit(field, Factory.CreateDouble(value)); }
  void Write(Field field, const std::uint64_t& value) override { AddUnit(field, Factory.CreateQWord(value)); }
  void Write(Field field, const std::int32_t& value) override { AddUnit(field, Factory.CreateSDWord(value)); }
  void Write(Field field, const std::int64_t& value) override { AddUnit(field, Factory.CreateSQWord(value)); }
  void Write(Field field, const std::string& value) override { Write(field, Common::StringFromUtf8(value)); }
  void Write(Field field, const std::int16_t& value) override { AddUnit(field, Factory.CreateSWord(value)); }
  void Write(Field field, const std::uint16_t& value) override { AddUnit(field, Factory.CreateWord(value)); }
  void Write(Field field, const Blob& value) override { AddUnit(field, Factory.CreateBlob(value)); }

  /// Without bytes the blob is empty, whatever the size says.
  void Write(Field field, const SharedBuffer& value) override {
    Write(field, value.Bytes ? Blob(value.Bytes.get(), value.Bytes.get() + value.Size) : Blob());
  }

  void WriteUnit(Field field, const View::Unit* unit) override {
    Construction::UnitPtr written = unit ? Util::CopyUnit(*unit, Factory) : Factory.CreateNil();
    if (!unit) {
      Util::AddNilTrait(*written, "IsEmpty", Factory);
    }
    AddUnit(field, std::move(written));
  }

  void ResetBuffer(Blob& buffer) override { buffer.clear(); }
  SharedBuffer CreateBuffer() override { return {}; }

  FieldDescriptor GetCurrentField() const override {
    if (PendingField) {
      return *PendingField;
    }
    return Nodes.empty() ? FieldDescriptor() : Nodes.back()->GetField();
  }

  void BeginNode(Field field) override {
    if (const NodeFactory makeNode = FindKeywordNode(field.Name)) {
      OpenPendingField(&MakeBridgeNode);
      Nodes.push_back(makeNode(field, Factory));
    } else {
      OpenPendingField(&MakeCompositeNode);
      PendingField = field;
    }
  }

  void EndNode() override {
    OpenPendingField(&MakeCompositeNode);
    if (Nodes.empty()) {
      Result.reset();
      return;
    }
    ProcessingNode& node = *Nodes.back();
    Deliver(Nodes.size() - 1, node.GetField(), node.Finalize());
    Nodes.pop_back();
  }

  void SetContext(void* context) override { Context = context; }
  void* GetContext() const override { return Context; }

private:
  void AddUnit(Field field, Construction::UnitPtr unit) {
    ApplyFieldTraits(*unit, field, Factory);
    // An object whose content is one value without a name becomes that value.
    OpenPendingField(field.Name.empty() ? &MakeBridgeNode : &MakeCompositeNode);
    Deliver(Nodes.size(), field, std::move(unit));
  }

  /// Hands over a unit that lies inside `depth` open nodes.
  void Deliver(std::size_t depth, Field field, Construction::UnitPtr unit) {
    if (depth == 0) {
      Result = std::move(unit);
    } else {
      Nodes[depth - 1]->Process(field, std::move(unit));
    }
  }

  void OpenPendingField(NodeFactory makeNode) {
    if (PendingField) {
      Nodes.push_back(makeNode(*PendingField, Factory));
      PendingField.reset();
    }
  }

  std::vector<std::unique_ptr<ProcessingNode>> Nodes; ///< The innermost is last.
  /// A field that has begun but has no node yet, since only the next call tells which kind it needs.
  std::optional<FieldDescriptor> PendingField;
  Construction::UnitPtr& Result;
  Construction::UnitFactory& Factory;
  void* Context = nullptr;
};

} // namespace

std::unique_ptr<PorAwareSerializer> CreatePorSerializer(Construction::UnitFactory& factory,
                                                        Construction::UnitPtr& result) {
  result.reset();
  return std::make_unique<PORSerializer>(factory, result);
}

} // namespace Por::Serialization
