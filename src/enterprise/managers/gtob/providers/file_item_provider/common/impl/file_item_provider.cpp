#include "enterprise/managers/gtob/providers/file_item_provider/common/file_item_provider.h"

#include <utility>

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/managers/gtob/gxt/common/restraining_item_consumer.h"
#include "enterprise/managers/gtob/providers/common/idle_subscription.h"
#include "enterprise/managers/gtob/providers/common/item_providing_work.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/paged_items.h"

namespace GctFileItemProvider {
namespace {

using Gxt::ItemConsumer;
using Gxt::ItemKey;
using Gxt::RequestContext;
using JobPointer = std::shared_ptr<Async::Job>;

constexpr Common::SourceFile File{
    "enterprise/managers/gtob/providers/file_item_provider/common/impl/file_item_provider", 0xADD44006BC96495A};

enum class Code : std::uint32_t { NotSupported = 0x1C30005 };

/// Ends after `limit` steps of the inner iterator, whatever they gave.
class RestrainingItemIterator final : public Gct::ItemIterator {
public:
  RestrainingItemIterator(std::uint32_t limit, std::unique_ptr<ItemIterator> inner)
      : Remaining(limit), Inner(std::move(inner)) {}

  Common::Error Next(std::unique_ptr<Gxt::Item>& item) override {
    item.reset();
    if (Remaining == 0) {
      return Common::Success;
    }
    --Remaining;
    return Inner->Next(item);
  }

private:
  std::uint32_t Remaining;
  const std::unique_ptr<ItemIterator> Inner;
};

/// Owns its consumer. The job handle could not, since the caller may drop it while the work runs.
class ConsumerOwningWork final : public Gct::ItemsProvidingWork {
public:
  ConsumerOwningWork(const std::shared_ptr<Gct::ItemIterator>& iterator, std::unique_ptr<ItemConsumer> consumer)
      : ItemsProvidingWork(iterator, *consumer), OwnedConsumer(std::move(consumer)) {}

private:
  const std::unique_ptr<ItemConsumer> OwnedConsumer;
};

} // namespace

FileItemProvider::FileItemProvider(Async::Service* service, Por::Construction::UnitFactory* factory,
                                   std::shared_ptr<ResolveStrategy> strategy)
    : Service(service), Factory(factory), Strategy(std::move(strategy)) {}

JobPointer FileItemProvider::EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer, Async::ActionHandler& handler) {
  Strategy->EnumerateItemTypes(consumer);
  return Async::ImmediateSuccess(handler);
}

JobPointer FileItemProvider::GetItem(const ItemKey& key, const RequestContext& context, ItemConsumer& consumer,
                                     Async::ActionHandler& handler) {
  try {
    const Common::String& path = key.GetID().ToString();
    const auto fileSystem = Strategy->GetFileSystem(Registry, path, GetCredentials(path, context));
    auto work = std::make_unique<Gct::ItemsProvidingWork>(
        Strategy->CreateResolveChildIterator(fileSystem, Factory, path, key, context), consumer);
    return Async::RunQuantumWork(RequireService(), std::move(work), handler);
  } catch (const Common::Error& error) {
    return Async::ImmediateResult(error, handler);
  }
}

JobPointer FileItemProvider::GetItemAndSubscribe(const ItemKey& key, const RequestContext& context,
                                                 ItemConsumer& consumer,
                                                 std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                 Async::ActionHandler& handler) {
  subscription = std::make_unique<Gct::IdleSubscription>();
  return GetItem(key, context, consumer, handler);
}

JobPointer FileItemProvider::FindChild(const ItemKey&, const Gxt::ItemName&, const RequestContext&, ItemConsumer&,
                                       Async::ActionHandler& handler) {
  return Async::ImmediateResult({Code::NotSupported, FindChildNotSupportedText, File.Site("FindChild", 144)}, handler);
}

JobPointer FileItemProvider::GetChildren(const ItemKey& parent, const RequestContext& context, ItemConsumer& consumer,
                                         Async::ActionHandler& handler) {
  try {
    return ProvideItems(MakeChildrenIterator(parent, context), consumer, handler);
  } catch (const Common::Error& error) {
    return Async::ImmediateResult(error, handler);
  }
}

JobPointer FileItemProvider::GetChildrenAndSubscribe(const ItemKey& parent, const RequestContext& context,
                                                     ItemConsumer& consumer,
                                                     std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                     Async::ActionHandler& handler) {
  const auto pages = std::make_shared<PagedItemIterator>(MakeChildrenIterator(parent, context), PageSize);
  subscription = std::make_unique<PagedItemSubscription>(RequireService(), pages);
  return ProvideItems(pages, consumer, handler);
}

FileManagement::Addon::Credentials FileItemProvider::GetCredentials(const Common::String&,
                                                                    const RequestContext&) const {
  return {};
}

void FileItemProvider::RegisterVfs(const std::shared_ptr<FileManagement::Vfs>& vfs) { Registry.RegisterVfs(vfs); }

Async::Service& FileItemProvider::RequireService() const {
  if (!Service) {
    throw Common::Error(Code::NotSupported, "The agent has no asynchronous service.", File.Site("RequireService", 160));
  }
  return *Service;
}

std::unique_ptr<Gct::ItemIterator> FileItemProvider::MakeChildrenIterator(const ItemKey& parent,
                                                                          const RequestContext& context) const {
  Strategy->EnsureParentTypeSupported(parent.GetType());
  const Common::String path = Strategy->KeyToPath(parent);
  const auto fileSystem = Registry.GetFileSystem(path, GetCredentials(path, context));
  return std::make_unique<RestrainingItemIterator>(ChildrenLimit,
                                                   Strategy->CreateChildrenIterator(fileSystem, Factory, parent, path));
}

JobPointer FileItemProvider::ProvideItems(const std::shared_ptr<Gct::ItemIterator>& iterator, ItemConsumer& consumer,
                                          Async::ActionHandler& handler) const {
  auto restrained = std::make_unique<Gxt::RestrainingItemConsumer>(ChildrenLimit, consumer);
  return Async::RunQuantumWork(RequireService(), std::make_unique<ConsumerOwningWork>(iterator, std::move(restrained)),
                               handler);
}

} // namespace GctFileItemProvider
