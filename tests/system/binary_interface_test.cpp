// The agent is compiled apart from this library, so none of these numbers may change.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include <boost/variant.hpp>
#include <gtest/gtest.h>

#include "core/common/logging_bind.h"
#include "enterprise/common/async/metronome.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/service/work.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/thread_environment.h"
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
using Numbers = std::vector<std::size_t>;

/// The places of operations in their virtual table. In the platform's ABI a pointer to a virtual
/// function holds one more than its offset there.
template <typename... Operations>
Numbers Slots(Operations... operations) {
  return {(std::bit_cast<std::array<std::size_t, 2>>(operations)[0] - 1) / sizeof(void*)...};
}

template <typename Work>
constexpr std::shared_ptr<Job> (Service::*Execute)(Work, ActionHandler&) = &Service::Execute;

/// The offset of the head record's address in an error.
std::size_t FindHead() {
  const Error error(GetOutOfMemoryRecord());
  std::array<const void*, sizeof(Error) / sizeof(void*)> words{};
  std::memcpy(words.data(), static_cast<const void*>(&error), sizeof words);
  return static_cast<std::size_t>(std::ranges::find(words, error.GetRecord()) - words.begin()) * sizeof(void*);
}

TEST(BinaryInterface, IsPinned) {
  using Kind = ErrorRecordKind;
  using Record = ErrorRecord;
  using Storage = SynchronizationCallbackStorage;
  const struct {
    const char* What;
    Numbers Actual;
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

      {"the first operation after the destructors",
       Slots(&DynamicCaster::Cast, &ComponentRegistry::GetComponent, &ActionHandler::Completed,
             &EnvironmentProvider::Capture, &MetronomeProvider::GetMetronome, &Metronome::WaitTick,
             &CredentialsProvider::GetCredentials, &VfsRegistry::RegisterVfs, &VfsAccessor::RegisterVfses,
             &RootKeyProviderComponent::GetRootKey, &ItemConsumer::Consume, &ItemTypeConsumer::Consume,
             &ItemUpdateSubscription::Subscribe, &Selection::Include),
       Numbers(14, 2)},
  };
  for (const auto& row : table) {
    EXPECT_EQ(row.Actual, row.Expected) << row.What;
  }
}

} // namespace
