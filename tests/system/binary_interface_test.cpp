// The agent is compiled apart from this library, so none of these numbers may change.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>

#include <boost/variant.hpp>
#include <gtest/gtest.h>

#include "core/common/logging_bind.h"
#include "enterprise/common/async/metronome.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/service/work.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/thread_environment.h"
#include "enterprise/common/por/name_key.h"
#include "enterprise/common/por/serialize/por_serializer.h"
#include "enterprise/core/addons/addon.h"
#include "enterprise/file_manager/vfs_registry.h"
#include "enterprise/managers/gtob/gxt/item_provider.h"
#include "enterprise/managers/gtob/protection/protector.h"
#include "enterprise/managers/gtob/providers/common/root_key_provider.h"

namespace {

using namespace Async;
using namespace Common;
using namespace Core;
using namespace FileManagement;
using namespace FileManagement::Addon;
using namespace Gtob::Gct;
using namespace Gtob::Gxt;
using Logging::HostTracer;
using Por::Construction::UnitFactory;
using Serialization::FieldDescriptor;
using Serialization::Serializer;
using Numbers = std::vector<std::size_t>;

/// The places of operations in their virtual table. In the platform's ABI a pointer to a virtual
/// function holds one more than its offset there.
template <typename... Operations>
Numbers Slots(Operations... operations) {
  // The entry at place 2 is held as 17, and (17 - 1) / 8 gives 2 back. The second word, the
  // adjustment of this, is dropped. An operation that is not virtual would hold its code address
  // here and so match no expected place. The braces make a single result an element of the vector
  // and not its length.
  return {(std::bit_cast<std::array<std::size_t, 2>>(operations)[0] - 1) / sizeof(void*)...};
}

/// One operation of an overloaded name, as in Pick<void(int) const>(&Class::Operation).
template <typename Signature, typename Class>
constexpr Signature Class::*Pick(Signature Class::*operation) {
  // The caller spells the signature, const included, and the compiler deduces the class. That
  // selects one overload where the bare name would be ambiguous.
  return operation;
}

/// The numbers from `first` on, `count` of them.
Numbers Count(std::size_t first, std::size_t count) {
  // Count(2, 3) gives 2, 3, 4. The table uses it for interfaces whose listed operations fill
  // consecutive places.
  Numbers numbers(count);
  std::iota(numbers.begin(), numbers.end(), first);
  return numbers;
}

/// The places of the visits of a visitor, in the order of the value types.
template <template <typename> typename Value>
Numbers VisitSlots() {
  using Visitor = Por::UnitVisitor<Value>;
  Numbers slots;
// An overload can only be picked for a known value type, so the macro asks for one place at a
// time. The results follow the order of POR_VALUE_TYPES, and the table expects 2 to 18 for its 17
// types, so a visit out of that order fails the row.
#define POR_SLOT(Name, Type) slots.push_back(Slots(Pick<void(Value<Type>&)>(&Visitor::Visit))[0]);
  POR_VALUE_TYPES(POR_SLOT)
#undef POR_SLOT
  return slots;
}

// The two overloads in the table differ in how they take the work, so the template argument picks
// one: Work& is expected at place 2, the shared pointer at 3.
template <typename Work>
constexpr std::shared_ptr<Job> (Service::*Execute)(Work, ActionHandler&) = &Service::Execute;

/// Where in `object` the first word that holds `address` lies, in bytes.
template <typename Object>
std::size_t OffsetOf(const Object& object, const void* address) {
  // Copying the object as raw words shows where a private field lies without having to name it.
  std::array<const void*, sizeof(Object) / sizeof(void*)> words{};
  std::memcpy(words.data(), static_cast<const void*>(&object), sizeof words);
  // An address found in word 1 gives 1 * 8 = 8. If no word holds it, find returns the end, and the
  // result is the size of all the words: 16 for an error of 16 bytes. That is no field's offset,
  // so the row fails.
  return static_cast<std::size_t>(std::ranges::find(words, address) - words.begin()) * sizeof(void*);
}

/// The offset of the head record's address in an error.
std::size_t FindHead() {
  // GetRecord tells which address to look for. The table expects it in the second word, at offset
  // 8 of 16 bytes.
  const Error error(GetOutOfMemoryRecord());
  return OffsetOf(error, error.GetRecord());
}

/// A key's size and where its local ID and its type lie; each begins with its text's address.
Numbers ItemKeyFields() {
  // A short text may be stored inside the string object itself, so the addresses must come from
  // this very key and not from a copy of it.
  const ItemKey key(ItemID(u"pelk:/nfs?nfs%3A%2F%2Fhost%2Fshare"), "tvk::nfs::share",
                    "#{00000000-0000-0000-0000-000000000001}{a}");
  // The third text given to the key is not searched for; only the total of 96 bytes covers it.
  return {sizeof(ItemKey), OffsetOf(key, key.GetID().ToString().data()), OffsetOf(key, key.GetType().data())};
}

/// A name key as the agent reads it, word by word: the string that is its storage, the address of its text,
/// then its hash. For a literal name and for one made at run time, whose storage holds its text: the size,
/// whether the second and fifth words hold the text's address and whether the first does, then the hash.
Numbers NameKeyFields() {
  // The name is built in two ways because they fill the words differently. The table expects the
  // literal's address in the fifth word but not in the first, with a hash in the sixth. The
  // run-time name has its address in both words, and 0 for the hash.
  const Por::NameKey literal("AnyValue");
  const Por::NameKey made(std::string("AnyValue"));
  Numbers fields{sizeof(Por::NameKey)};
  for (const Por::NameKey* name : {&literal, &made}) {
    // The expected 48 bytes make six words, and index 5, read below, is the last of them.
    std::array<std::uint64_t, sizeof(Por::NameKey) / sizeof(std::uint64_t)> words{};
    std::memcpy(words.data(), static_cast<const void*>(name), sizeof words);
    const auto text = std::bit_cast<std::uint64_t>(name->GetText());
    // The comparisons become 0 or 1 among the numbers, which is why the table can write false and
    // true there. The sixth word is taken whole, so all eight of its bytes must equal the hash.
    fields.insert(fields.end(), {words[0] == text, words[4] == text, static_cast<std::size_t>(words[5])});
  }
  return fields;
}

Numbers ArraySlots() {
  using View = Por::View::ArrayValue;
  using Modification = Por::Modification::ArrayValue;
  using Construction = Por::Construction::ArrayValue;
  using Copied = Modification::UnitToCopy;
  using Owned = Por::Construction::UnitPtr;
  using ViewProcessor = Por::ItemProcessor<const Por::View::Unit>&;
  using ModificationProcessor = Por::ItemProcessor<Por::Modification::Unit>&;
  using ConstructionProcessor = Por::ItemProcessor<Por::Construction::Unit>&;
  // Each layer's operations follow those of the layer before: the 6 of View take places 2 to 7,
  // the 11 of Modification 8 to 18 and the 7 of Construction 19 to 25. The arguments keep that
  // order because the table expects an unbroken run. Front, Back, Get and ForEach recur with
  // another processor type, and each variant has an entry of its own.
  return Slots(
      &View::IsEmpty, &View::GetSize, Pick<void(ViewProcessor) const>(&View::Front),
      Pick<void(ViewProcessor) const>(&View::Back), Pick<void(std::uint64_t, ViewProcessor) const>(&View::Get),
      Pick<void(ViewProcessor) const>(&View::ForEach),

      &Modification::Clear, Pick<void(std::uint64_t, Copied)>(&Modification::Insert), &Modification::Erase,
      Pick<void(ModificationProcessor)>(&Modification::Front), Pick<void(ModificationProcessor)>(&Modification::Back),
      Pick<void(Copied)>(&Modification::PushBack), Pick<void(Copied)>(&Modification::PushFront), &Modification::PopBack,
      &Modification::PopFront, Pick<void(std::uint64_t, ModificationProcessor)>(&Modification::Get),
      Pick<void(ModificationProcessor)>(&Modification::ForEach),

      Pick<void(std::uint64_t, Owned)>(&Construction::Insert), Pick<void(ConstructionProcessor)>(&Construction::Front),
      Pick<void(ConstructionProcessor)>(&Construction::Back), Pick<void(Owned)>(&Construction::PushBack),
      Pick<void(Owned)>(&Construction::PushFront), Pick<void(std::uint64_t, ConstructionProcessor)>(&Construction::Get),
      Pick<void(ConstructionProcessor)>(&Construction::ForEach));
}

Numbers CompositeSlots() {
  using View = Por::View::CompositeValue;
  using Modification = Por::Modification::CompositeValue;
  using Construction = Por::Construction::CompositeValue;
  using Por::NameKey;
  using ViewProcessor = Por::ItemProcessor<const Por::View::Property>&;
  using ModificationProcessor = Por::ItemProcessor<Por::Modification::Property>&;
  using ConstructionProcessor = Por::ItemProcessor<Por::Construction::Property>&;
  // The same layering gives View places 2 to 4, Modification 5 and 6, and Construction 7 to 11.
  // Since ForEach and Find recur, Pick has to name the processor of the layer that is meant.
  return Slots(
      Pick<void(ViewProcessor) const>(&View::ForEach), Pick<bool(const NameKey&, ViewProcessor) const>(&View::Find),
      Pick<Por::PropertyIterator<const Por::View::Property>() const>(&View::GetIterator),

      Pick<void(ModificationProcessor)>(&Modification::ForEach),
      Pick<bool(const NameKey&, ModificationProcessor)>(&Modification::Find),

      Pick<void(ConstructionProcessor)>(&Construction::ForEach),
      Pick<bool(const NameKey&, ConstructionProcessor)>(&Construction::Find), &Construction::Set, &Construction::Remove,
      Pick<Por::PropertyIterator<Por::Construction::Property>()>(&Construction::GetIterator));
}

Numbers SerializerSlots() {
  using Field = const FieldDescriptor&;
  // Cast holds place 2, the 15 Write overloads take 3 to 17, and the operations on buffers,
  // fields, nodes and the context 18 to 24. WriteUnit, named through PorAwareSerializer, follows
  // at 25, so an operation added to Serializer would push it along. The bool and the single byte
  // are taken by value and the other types by reference, and Pick must spell that exactly.
  return Slots(
      &DynamicCaster::Cast, Pick<void(Field, bool)>(&Serializer::Write),
      Pick<void(Field, std::uint8_t)>(&Serializer::Write), Pick<void(Field, const Common::Guid&)>(&Serializer::Write),
      Pick<void(Field, const Common::Error&)>(&Serializer::Write),
      Pick<void(Field, const Common::String&)>(&Serializer::Write),
      Pick<void(Field, const std::uint32_t&)>(&Serializer::Write), Pick<void(Field, const double&)>(&Serializer::Write),
      Pick<void(Field, const std::uint64_t&)>(&Serializer::Write),
      Pick<void(Field, const std::int32_t&)>(&Serializer::Write),
      Pick<void(Field, const std::int64_t&)>(&Serializer::Write),
      Pick<void(Field, const std::string&)>(&Serializer::Write),
      Pick<void(Field, const std::int16_t&)>(&Serializer::Write),
      Pick<void(Field, const std::uint16_t&)>(&Serializer::Write),
      Pick<void(Field, const std::vector<std::uint8_t>&)>(&Serializer::Write),
      Pick<void(Field, const Serialization::SharedBuffer&)>(&Serializer::Write), &Serializer::ResetBuffer,
      &Serializer::CreateBuffer, &Serializer::GetCurrentField, &Serializer::BeginNode, &Serializer::EndNode,
      &Serializer::SetContext, &Serializer::GetContext, &Por::Serialization::PorAwareSerializer::WriteUnit);
}

// Most places start at 2 because in this ABI a virtual destructor that is declared first takes
// entries 0 and 1. AddonRegistry's Register is at 0, so nothing stands ahead of it. Inserting,
// removing or moving a virtual operation shifts those after it, and a caller compiled against the
// old table would then call the wrong one.
TEST(BinaryInterface, IsPinned) {
  using Kind = ErrorRecordKind;
  using Record = ErrorRecord;
  using Storage = SynchronizationCallbackStorage;
  // A row need not name every operation. Service's 2, 3, 6, 12, 13 skip the places between, yet
  // one more operation ahead of GetMetronomeProvider would still move its 13. In ErrorRecord, Line
  // at 56 and BlockSize at 60 leave 4 bytes for the line, and the size of 72 leaves 8 for the
  // message at 64.
  const struct {
    const char* What;
    Numbers Actual;
    // Numbers(14, 2) in the last row has parentheses and means fourteen times 2; braces would mean
    // the two numbers 14 and 2. The 14 has to grow with the list of operations beside it.
    Numbers Expected;
  } table[] = {
      {"Error", {FindHead(), sizeof(Error)}, {8, 16}},
      {"ErrorRecord",
       {offsetof(Record, ReferenceCount), offsetof(Record, Code), offsetof(Record, Cause), offsetof(Record, Kind),
        offsetof(Record, LineTag), offsetof(Record, File), offsetof(Record, Function), offsetof(Record, Line),
        offsetof(Record, BlockSize), offsetof(MessageRecord, Message), sizeof(MessageRecord)},
       {0, 8, 16, 24, 32, 40, 48, 56, 60, 64, 72}},
      {"ErrorRecordKind",
       {offsetof(Kind, Destroy), offsetof(Kind, Clone), offsetof(Kind, GetMessage), offsetof(Kind, GetNumberField),
        offsetof(Kind, GetAnsiField), offsetof(Kind, GetWideField), offsetof(Kind, GetFieldNames)},
       {0, 8, 16, 24, 32, 40, 48}},
      {"ErrorSite",
       {offsetof(ErrorSite, LineTag), offsetof(ErrorSite, File), offsetof(ErrorSite, Function),
        offsetof(ErrorSite, Line)},
       {0, 8, 16, 24}},
      {"ItemKey", ItemKeyFields(), {96, 0, 32}},
      {"NameKey", NameKeyFields(), {48, false, true, Por::HashName("AnyValue", 9), true, true, 0}},
      {"HostTracer", Slots(&HostTracer::TraceText, &HostTracer::TraceExtended, &HostTracer::TraceError), {2, 3, 4}},

      {"Service",
       Slots(Execute<Work&>, Execute<const std::shared_ptr<Work>&>, &Service::GetEnvironmentProvider,
             &Service::GetSynchronizationCallbackStorage, &Service::GetMetronomeProvider),
       {2, 3, 6, 12, 13}},
      {"Work", Slots(&Work::Execute, &Work::Cancel), {2, 3}},
      {"Job", Slots(&Job::Describe, &Job::GetId, &Job::Cancel), {2, 3, 4}},
      {"ThreadEnvironment",
       Slots(&ThreadEnvironment::Enter, &ThreadEnvironment::Leave, &ThreadEnvironment::Restore),
       {2, 3, 4}},
      {"SynchronizationCallbackStorage",
       Slots(&Storage::GetTop, &Storage::Push, &Storage::Pop, &Storage::Notify),
       {2, 3, 4, 5}},

      {"Vfs", Slots(&Vfs::Connect, &Vfs::GetKind), {2, 3}},
      {"VfsConnection", Slots(&VfsConnection::OpenFileSystem, &VfsConnection::Accepts), {2, 4}},
      {"VfsFileSystem", Slots(&VfsFileSystem::Open, &VfsFileSystem::DecorateError), {3, 5}},
      {"VfsEntry",
       Slots(&VfsEntry::GetPath, &VfsEntry::GetName, &VfsEntry::GetNativePath, &VfsEntry::GetKind,
             &VfsEntry::GetProperties, &VfsEntry::Enumerate, &VfsEntry::GetParent),
       {2, 3, 4, 5, 6, 7, 8}},
      {"VfsEntryEnumerator", Slots(&VfsEntryEnumerator::MoveNext, &VfsEntryEnumerator::GetCurrent), {2, 3}},

      {"AddonRegistry", Slots(&AddonRegistry::Register), {0}},
      {"Addon",
       Slots(&Core::Addon::Cast, &Core::Addon::GetName, &Core::Addon::GetVersion, &Core::Addon::Initialize),
       {2, 3, 4, 5}},
      {"ItemProviderAddOn", Slots(&ItemProviderAddOn::GetProvider, &ItemProviderAddOn::ReleaseProvider), {2, 3}},
      {"ProtectionAddon", Slots(&ProtectionAddon::GetProtector, &ProtectionAddon::ReleaseProtector), {2, 3}},
      {"ItemProvider",
       Slots(&ItemProvider::EnumerateItemTypes, &ItemProvider::GetItem, &ItemProvider::GetItemAndSubscribe,
             &ItemProvider::FindChild, &ItemProvider::GetChildren, &ItemProvider::GetChildrenAndSubscribe),
       {2, 3, 4, 5, 6, 7}},
      {"Item",
       Slots(&Item::GetKey, &Item::GetName, &Item::GetDisplayName, &Item::GetData, &Item::GetParentKeys, &Item::Clone),
       {2, 3, 4, 5, 6, 7}},
      {"Protector",
       Slots(&Protector::GetId, &Protector::CreateSelection, &Protector::CreateProtection, &Protector::GetItemType),
       {2, 3, 4, 5}},
      {"UnitFactory",
       Slots(&UnitFactory::CreateNil, &UnitFactory::CreateBoolean, &UnitFactory::CreateDWord, &UnitFactory::CreateQWord,
             &UnitFactory::CreateSQWord, &UnitFactory::CreateString, &UnitFactory::CreateError,
             &UnitFactory::CreateArray, &UnitFactory::CreateComposite, &UnitFactory::CreateTrait,
             &UnitFactory::CreateProperty),
       {2, 3, 8, 10, 11, 15, 16, 17, 18, 19, 20}},

      {"View::Unit",
       Slots(Pick<void(Por::View::UnitReader&) const>(&Por::View::Unit::Accept),
             Pick<const Por::View::Traits&() const>(&Por::View::Unit::GetTraits)),
       {2, 3}},
      {"Modification::Unit", Slots(Pick<void(Por::Modification::UnitWriter&)>(&Por::Modification::Unit::Accept)), {4}},
      {"Construction::Unit",
       Slots(Pick<void(Por::Construction::UnitBuilder&)>(&Por::Construction::Unit::Accept),
             Pick<Por::Construction::Traits&()>(&Por::Construction::Unit::GetTraits)),
       {5, 6}},
      {"Traits",
       Slots(&Por::View::Traits::ForEach, &Por::View::Traits::ForEachNamed, &Por::Construction::Traits::Add,
             &Por::Construction::Traits::Remove),
       {2, 3, 4, 5}},
      {"Trait", Slots(&Por::View::Trait::GetName, &Por::View::Trait::GetValue), {2, 3}},
      {"Property",
       Slots(&Por::View::Property::GetName, Pick<const Por::View::Unit&() const>(&Por::View::Property::GetValue),
             Pick<Por::Modification::Unit&()>(&Por::Modification::Property::GetValue),
             Pick<Por::Construction::Unit&()>(&Por::Construction::Property::GetValue)),
       {2, 3, 4, 4}},
      {"ScalarValue and ComplexValue",
       Slots(&Por::View::ScalarValue<unsigned>::Get, &Por::Modification::ScalarValue<unsigned>::Set,
             &Por::View::ComplexValue<Common::String>::Get, &Por::Modification::ComplexValue<Common::String>::Set),
       {2, 3, 2, 3}},
      {"ArrayValue", ArraySlots(), Count(2, 24)},
      {"CompositeValue", CompositeSlots(), Count(2, 10)},
      {"UnitReader", VisitSlots<Por::View::ConstValue>(), Count(2, 17)},
      {"UnitWriter", VisitSlots<Por::Modification::Value>(), Count(2, 17)},
      {"UnitBuilder", VisitSlots<Por::Construction::Value>(), Count(2, 17)},
      {"Serializer", SerializerSlots(), Count(2, 24)},

      {"the first operation after the destructors",
       Slots(&DynamicCaster::Cast, &ComponentRegistry::GetComponent, &ActionHandler::Completed,
             &EnvironmentProvider::Capture, &MetronomeProvider::GetMetronome, &Metronome::WaitTick,
             &CredentialsProvider::GetCredentials, &VfsRegistry::RegisterVfs, &VfsAccessor::RegisterVfses,
             &RootKeyProviderComponent::GetRootKey, &ItemConsumer::Consume, &ItemTypeConsumer::Consume,
             &ItemUpdateSubscription::Subscribe, &Selection::Include),
       Numbers(14, 2)},
  };
  for (const auto& row : table) {
    // EXPECT lets the loop go on after a mismatch, so one run reports each row that differs.
    // Vectors of different lengths are unequal too.
    EXPECT_EQ(row.Actual, row.Expected) << row.What;
  }
}

} // namespace
