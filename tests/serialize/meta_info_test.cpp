#include "enterprise/dto/meta_info.h"

#include <gmock/gmock.h>

#include "enterprise/dto/class_records.h"
#include "enterprise/serialize/field_descriptor.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/fresh_process.h"

namespace Serialization {
namespace {

using testing::ElementsAre;

/// Every data-transfer class, in the order in which the families are built.
constexpr std::string_view ClassNames[] = {
    "Gtob::Dto::Stage",
    "Gtob::Dto::DataRoute",
    "Gtob::Dto::CommonProtectionParameters",
    "Gtob::Dto::ProtectionOptions",
    "Gtob::Dto::ProtectionPlan",
    "Gtob::Dto::BackupPlan",
    "Gtob::Dto::BackupKind",
    "Gtob::Dto::Schedule",
    "Gtob::Dto::BackupScheme",
    "Gtob::Dto::BackupNowParameters",
    "Gtob::Dto::TowerOfHanoiParameters",
    "Gtob::Dto::GfsParameters",
    "Gtob::Dto::BackupScheduleItem",
    "Gtob::Dto::SimpleParameters",
    "Gtob::Dto::CustomParameters",
    "Gtob::Dto::DateTime",
    "Gtob::Dto::RunOnceParameters",
    "Gtob::Dto::StagingRules",
    "Gtob::Dto::StagingConfiguration",
    "Gtob::Dto::ProtectionSource",
    "Gtob::Dto::BackupSource",
    "Gtob::Dto::ProtectionSetOptions",
    "Gtob::Dto::ProtectionSet",
    "Gtob::Dto::BackupSet",
    "PolicyManagement::SourceDiskInfo",
    "PolicyManagement::SourceFileInfo",
    "PolicyManagement::SourceContentInfo",
    "PolicyManagement::DestinationInfo",
    "PolicyManagement::BackupKind",
    "PolicyManagement::BackupScheduleItem",
    "PolicyManagement::BackupSchedule",
    "PolicyManagement::SyntheticBackupOptions",
    "PolicyManagement::BackupRetentionRules",
    "PolicyManagement::BackupSchemeParams",
    "PolicyManagement::BackupSchemeInfo",
    "PolicyManagement::StartupEvents",
    "PolicyManagement::ArchiveValidationInfo",
    "PolicyManagement::ConversionToVMInfo",
    "PolicyManagement::PolicyStatistics",
    "PolicyManagement::CentralizedDiskBackupRule",
    "PolicyManagement::GroupVmBackupRule",
    "PolicyManagement::CentralizedFileBackupRule",
    "PolicyManagement::Policy",
    "PolicyManagement::InstancePolicyInfo",
    "Connectivity::Logon",
    "ConfigurationManagement::TraceConfiguration",
    "ConfigurationManagement::SnmpTraceConfiguration",
    "ConfigurationManagement::EventTraceConfiguration",
    "ConfigurationManagement::CommonNotifyConfiguration",
    "ConfigurationManagement::RebootSysinfoConfiguration",
    "ConfigurationManagement::ErrorConfiguration",
    "ConfigurationManagement::EmailNotifyConfiguration",
    "ConfigurationManagement::NotificationConfiguration",
    "ConfigurationManagement::DisasterRecoveryPlanConfiguration",
    "ConfigurationManagement::ArchiveProtectionConfiguration",
    "ConfigurationManagement::CompressionLevelConfiguration",
    "ConfigurationManagement::BackupErrorConfiguration",
    "ConfigurationManagement::FileSecurityConfiguration",
    "ConfigurationManagement::ArchiveFileSecurityConfiguration",
    "ConfigurationManagement::PriorityConfiguration",
    "ConfigurationManagement::SnapshotStorageConfiguration",
    "ConfigurationManagement::LvmSnapshotsConfiguration",
    "ConfigurationManagement::VolumeConfiguration",
    "ConfigurationManagement::IntermediateLocationConfiguration",
    "ConfigurationManagement::IncrementalBackupConfiguration",
    "ConfigurationManagement::ArchiveSplittingConfiguration",
    "ConfigurationManagement::MediaComponentsConfiguration",
    "ConfigurationManagement::FtpConnectionConfiguration",
    "ConfigurationManagement::EjectingRules",
    "ConfigurationManagement::AdditionalBackupConfiguration",
    "ConfigurationManagement::AdditionalRestoreConfiguration",
    "ConfigurationManagement::VMPowerManagementConfiguration",
    "ConfigurationManagement::SpeedConfiguration",
    "ConfigurationManagement::CommandConfiguration",
    "ConfigurationManagement::PrePostCommandConfiguration",
    "ConfigurationManagement::FileLevelBackupSnapshotConfiguration",
    "ConfigurationManagement::SchedulerTaskStartConditions",
    "ConfigurationManagement::SchedulerTaskFailureHandling",
    "ConfigurationManagement::ExclusionsInfo",
    "ConfigurationManagement::InitialSeedingConfiguration",
    "ConfigurationManagement::ProxyServerConfiguration",
    "ConfigurationManagement::GeneralOnlineBackupConfiguration",
    "ConfigurationManagement::OnlineBackupConfiguration",
    "ConfigurationManagement::SimultaneousBackupsConfiguration",
    "ConfigurationManagement::BackupCatalogingConfiguration",
    "ConfigurationManagement::BackupFeatureConfiguration",
    "ConfigurationManagement::ExtraBackupFeatureConfiguration",
    "ConfigurationManagement::DiskBackupConfiguration",
    "ConfigurationManagement::VMSnapshotConfiguration",
    "ConfigurationManagement::VMBackupConfiguration",
    "ConfigurationManagement::OqytBackupConfiguration",
    "ConfigurationManagement::NoBackupForXDaysAlert",
    "ConfigurationManagement::AlertsConfiguration",
    "ConfigurationManagement::TapeDevice",
    "ConfigurationManagement::MultistreamingOptions",
    "ConfigurationManagement::MultiplexingOptions",
    "ConfigurationManagement::TapeBackupConfiguration",
    "ConfigurationManagement::SchedulingConfiguration",
    "ConfigurationManagement::TaskExecutionWindowConfiguration",
    "ConfigurationManagement::TaskExecutionWindowPreset",
    "ConfigurationManagement::TaskExecutionWindowTimetableItem",
    "ConfigurationManagement::TaskExecutionWindowConfigurationEx",
    "ConfigurationManagement::CdpConfiguration",
    "ConfigurationManagement::BackupConfiguration",
    "ConfigurationManagement::DiskRestoreConfiguration",
    "ConfigurationManagement::FileRestoreConfiguration",
    "ConfigurationManagement::RestoreConfiguration",
    "ConfigurationManagement::BehaviorConfiguration",
    "ConfigurationManagement::ProtectionConfiguration",
    "ConfigurationManagement::RetentionsConfiguration",
    "ConfigurationManagement::GeneralProtectionConfiguration",
    "ConfigurationManagement::GeneralConfiguration",
    "ConfigurationManagement::SyncConfiguration",
    "ConfigurationManagement::WolProxyConfiguration",
    "ConfigurationManagement::ManagementFeatureConfiguration",
    "ConfigurationManagement::CentralizedConfiguration",
    "ConfigurationManagement::MachineManagementConfiguration",
    "ConfigurationManagement::SimultaneousBackupsLimitsConfiguration",
    "ConfigurationManagement::ManagedMachineConfiguration",
    "ConfigurationManagement::StorageServerConfiguration",
    "ConfigurationManagement::UbexReportingConfiguration",
    "ConfigurationManagement::UbexConfiguration",
    "ConfigurationManagement::ApplianceDeploymentParams",
    "ConfigurationManagement::InstanceBinding",
    "ConfigurationManagement::ApplianceBindingParams",
    "ConfigurationManagement::ApplianceDeploymentConfiguration",
    "ConfigurationManagement::ApplianceBindingConfiguration",
    "ConfigurationManagement::VMwareEsxConfiguration",
    "ConfigurationManagement::VMwareEsxRegistry",
    "ConfigurationManagement::VMCentralizedConfiguration",
    "ConfigurationManagement::VMConfiguration",
    "ConfigurationManagement::QebConfiguration",
    "ConfigurationManagement::QebRegistry",
    "ConfigurationManagement::QebVmConfiguration",
    "ConfigurationManagement::ScaleConfiguration",
    "ConfigurationManagement::ScaleRegistry",
    "ConfigurationManagement::ScaleVmConfiguration",
    "ConfigurationManagement::OVirtConfiguration",
    "ConfigurationManagement::OVirtRegistry",
    "ConfigurationManagement::OVirtVmConfiguration",
    "ConfigurationManagement::VeilConfiguration",
    "ConfigurationManagement::VeilRegistry",
    "ConfigurationManagement::VeilVmConfiguration",
    "ConfigurationManagement::NutanixConfiguration",
    "ConfigurationManagement::NutanixRegistry",
    "ConfigurationManagement::NutanixVmConfiguration",
    "ConfigurationManagement::RetentionLimit",
    "ConfigurationManagement::NoCleanupRetentionRules",
    "ConfigurationManagement::SimpleCleanupRetentionRules",
    "ConfigurationManagement::GfsRetentionRules",
    "ConfigurationManagement::RetentionRulesConfiguration",
    "ConfigurationManagement::AcceptedAlertsCleanup",
    "ConfigurationManagement::InactiveAlertsAcceptance",
    "ConfigurationManagement::AlertCleanupRules",
    "ConfigurationManagement::ImmediateAlertsNotification",
    "ConfigurationManagement::AlertsReportNotification",
    "ConfigurationManagement::AlertEmailNotification",
    "ConfigurationManagement::AlertTimeBasedOption",
    "ConfigurationManagement::AlertConfiguration",
    "ConfigurationManagement::InactivitySettings",
    "ConfigurationManagement::ReplicationConfiguration",
    "ConfigurationManagement::DiskManagementConfiguration",
    "ConfigurationManagement::EqynConfiguration",
    "ConfigurationManagement::ConfigurationSavedEventData",
    "ConfigurationManagement::ActivityRetentionConfiguration",
    "ConfigurationManagement::CatalogConfiguration",
    "ConfigurationManagement::RestoreWarning",
    "ScheduleManagement::TimeOfDay",
    "ScheduleManagement::Date",
    "ScheduleManagement::RepeatDuringDay",
    "ScheduleManagement::DailyCalendar",
    "ScheduleManagement::WeeklyCalendar",
    "ScheduleManagement::MonthlyDate",
    "ScheduleManagement::MonthlyDayOfWeek",
    "ScheduleManagement::MonthlyPeriodicDatePeriodic",
    "ScheduleManagement::MonthlyPeriodicDateMask",
    "ScheduleManagement::MonthlyPeriodicDayOfWeek",
    "ScheduleManagement::MonthlyMaskDatePeriodic",
    "ScheduleManagement::LogonAlarm",
    "ScheduleManagement::LogoffAlarm",
    "ScheduleManagement::TimeDistributionParameters",
    "ScheduleManagement::TimeAlarm",
    "ScheduleManagement::StartupAlarm",
    "ScheduleManagement::ShutdownAlarm",
    "ScheduleManagement::RebootAlarm",
    "ScheduleManagement::PowerOffAlarm",
    "ScheduleManagement::SpaceChangeAlarm",
    "ScheduleManagement::TimeSinceTaskFinishedAlarm",
    "ScheduleManagement::TimeSinceLastPolicyBackupAlarm",
    "ScheduleManagement::OnceAlarm",
    "ScheduleManagement::DeviceChangedAlarm",
    "ScheduleManagement::ApplicationInstallAlarm",
    "ScheduleManagement::EventLogMessageAlarm",
    "ScheduleManagement::CustomAlarm",
    "ScheduleManagement::OnceADayCondition",
    "ScheduleManagement::AllUsersIdleCondition",
    "ScheduleManagement::DestinationAvailableCondition",
    "ScheduleManagement::TimeIntervalCondition",
    "ScheduleManagement::AllLoggedOffCondition",
    "ScheduleManagement::TimeSinceLastPolicyBackupCondition",
    "ScheduleManagement::OnceInLifeCondition",
    "ScheduleManagement::PowerCablePluggedInCondition",
    "ScheduleManagement::NotOnMeteredConnectionCondition",
    "ScheduleManagement::NotOnBannedWiFiCondition",
    "ScheduleManagement::OnAllowedWiFiCondition",
    "ScheduleManagement::BatteryLevelEnoughCondition",
    "ScheduleManagement::DevicePresentCondition",
    "ScheduleManagement::OnlineCondition",
    "ScheduleManagement::IPRangesMatchedCondition",
    "ScheduleManagement::Schedule",
    "ScheduleManagement::Capabilities",
    "Core::Scripts::Dto::Script",
    "Core::Scripts::Dto::Result",
    "SecurityManagement::X509Certificate",
    "SecurityManagement::ServiceInfo",
    "SecurityManagement::Ticket",
    "Common::TimePeriod",
    "Common::TimeInterval",
    "Core::User",
    "Gtob::Gxt::ItemID",
    "Gtob::Gxt::ItemKey",
    "MigrationManagement::VMVolume",
    "MigrationManagement::VMDiskMetadataKey",
    "MigrationManagement::VMDiskMetadata",
    "MigrationManagement::VMDisk",
    "MigrationManagement::Service",
    "MigrationManagement::VMInformation",
    "MigrationManagement::BackupParameters",
    "MigrationManagement::UpdateBackupParameters",
    "MigrationManagement::RestoreParameters",
    "MigrationManagement::MigrationParameters",
    "MigrationManagement::CollectInformationParameters",
    "MigrationManagement::NetworkAdapter",
    "MigrationManagement::NetworkSettings",
    "MigrationManagement::SourceImage",
    "MigrationManagement::DiskVolume",
    "MigrationManagement::VirtualDisk",
    "MigrationManagement::VMConfiguration",
    "MigrationManagement::VMBackupParameters",
    "MigrationManagement::VMRestoreParameters",
    "MigrationManagement::VMInfo",
    "MigrationManagement::DiskLayoutHint",
    "MigrationManagement::ConvertArchiveParameters",
    "MigrationManagement::VMDiskConfiguration",
    "MigrationManagement::VmTargetLocation",
    "MigrationManagement::HardwareConfiguration",
    "MigrationManagement::RestoreEntireVmParameters",
    "DiskManagement::FileSystem",
    "DiskManagement::Volume",
    "DiskManagement::SubDisk",
    "DiskManagement::Space",
    "DiskManagement::Disk",
    "DiskManagement::DiskGroup",
    "DiskManagement::Version",
    "DiskManagement::OperatingSystemVersionInformation",
    "DiskManagement::OperatingSystem",
    "DiskManagement::Computer",
    "DiskManagement::ComputerIdentifier",
    "DiskManagement::View",
    "DiskManagement::BackupParameters",
    "DiskManagement::SmartSpace",
    "DiskManagement::Range",
    "DiskManagement::Analysis",
    "DiskManagement::AlignmentSettings",
    "DiskManagement::Context",
    "DiskManagement::Operation",
    "DiskManagement::CopyDiskOptions",
    "DiskManagement::DriverStorage",
    "DiskManagement::ForcedDriver",
    "DiskManagement::ApplyDriversOptions",
    "DiskManagement::InstallMacosOptions",
    "DiskManagement::FileOperation",
    "DiskManagement::InstallFilesOptions",
    "DiskManagement::RestoreBackupOptions",
    "DiskManagement::BackupObject",
    "DiskManagement::ObjectSelectionRules",
    "DiskManagement::Checkpoint",
    "DiskManagement::DisksAutomapOptions",
    "DiskManagement::VolumesAutomapOptions",
    "DiskManagement::TargetSpace",
    "DiskManagement::TargetDisk",
    "DiskManagement::ConvertDiskOptions",
    "DiskManagement::CopyDiskAnalysis",
    "DiskManagement::DiskOperationResult",
    "DiskManagement::ViewOptions",
    "Crypto::Recipient",
    "Crypto::EncryptionParameters",
    "Common::Credentials",
    "AccessManagement::Logon",
};

/// The traits between blanks: a nil trait as its name, a string trait as name=value.
std::string Describe(const SharedTraitList& traits) {
  std::string text;
  for (const MetaInfoTrait& trait : *traits) {
    text.append(text.empty() ? "" : " ").append(trait.Name);
    if (trait.Kind == std::string_view("StringValue")) {
      text.append("=").append(trait.Value);
    } else {
      EXPECT_STREQ(trait.Kind, "NilValue");
      EXPECT_STREQ(trait.Value, "");
    }
  }
  return text;
}

std::vector<std::string> DescribeFields(const std::string& className) {
  std::vector<std::string> lines;
  for (const auto& [field, traits] : GetDtoMetaInfo().at(className).FieldTraits.value()) {
    lines.push_back(std::string(field) + ": " + Describe(traits));
  }
  return lines;
}

TEST(DtoMetaInfo, EveryClassStatesItsIdentity) {
  EXPECT_EQ(GetDtoMetaInfo().size(), 289U);
  std::vector<std::string_view> inOrder;
  for (const ClassFamily family : GetClassFamilies()) {
    for (const ClassRecord& record : family) {
      inOrder.emplace_back(record.Name);
    }
  }
  EXPECT_THAT(inOrder, testing::ElementsAreArray(ClassNames));
  for (const auto& [name, info] : GetDtoMetaInfo()) {
    EXPECT_EQ(Describe(info.ClassTraits),
              "Is=" + std::string(name) + (name == "Gtob::Gxt::ItemKey" ? " PrimaryKey" : ""));
  }
}

TEST(DtoMetaInfo, FieldsAreInTextOrderAndTraitsInTheirOwn) {
  EXPECT_THAT(DescribeFields("Gtob::Dto::ProtectionPlan"),
              ElementsAre("Enabled: TaskAffecting", "ID: PrimaryKey", "Name: TemplateSource=Plan Name",
                          "Scheme: TaskAffecting"));
  EXPECT_THAT(DescribeFields("Gtob::Dto::Schedule"), ElementsAre("ID: PrimaryKey ProtectionSchedule"));
  EXPECT_THAT(DescribeFields("Gtob::Dto::Stage"),
              testing::Contains(R"(LocationUri: CDPAffecting TemplateInstantiation TemplateProhibitedExclusions=\/:)"));
  EXPECT_THAT(DescribeFields("Connectivity::Logon"), ElementsAre("Password: Obscured", "User: Obscured"));
  EXPECT_EQ(
      std::ranges::count_if(GetDtoMetaInfo(), [](const auto& entry) { return entry.second.FieldTraits.has_value(); }),
      13);

  const std::map<std::string, std::vector<std::string>> expected = {
      {"Gtob::Dto::Stage",
       {"ArchiveDisplayName: TemplateInstantiation", "ArchiveName: TemplateInstantiation CDPAffecting",
        "Configuration: TaskAffecting", "LocationScript: TemplateSource=Location Script",
        R"(LocationUri: CDPAffecting TemplateInstantiation TemplateProhibitedExclusions=\/:)",
        "ValidationOptions: TaskAffecting"}},
      {"Gtob::Dto::DataRoute", {"MaintenanceWindow: TaskAffecting"}},
      {"Gtob::Dto::CommonProtectionParameters", {"Account: TaskAffecting"}},
      {"Gtob::Dto::ProtectionOptions", {"BackupOptions: TaskAffecting"}},
      {"Gtob::Dto::ProtectionPlan",
       {"Enabled: TaskAffecting", "ID: PrimaryKey", "Name: TemplateSource=Plan Name", "Scheme: TaskAffecting"}},
      {"Gtob::Dto::Schedule", {"ID: PrimaryKey ProtectionSchedule"}},
      {"PolicyManagement::ConversionToVMInfo", {"VirtualMachineName: TemplateInstantiation"}},
      {"Connectivity::Logon", {"Password: Obscured", "User: Obscured"}},
      {"SecurityManagement::Ticket", {"Key: Obscured"}},
      {"MigrationManagement::ConvertArchiveParameters", {"ArchivePassword: Obscured"}},
      {"DiskManagement::BackupParameters", {"Password: Obscured"}},
      {"DiskManagement::RestoreBackupOptions", {"Password: Obscured"}},
      {"Crypto::EncryptionParameters", {"Password: Obscured"}},
  };
  std::map<std::string, std::vector<std::string>> all;
  for (const auto& [name, info] : GetDtoMetaInfo()) {
    if (info.FieldTraits) {
      all.emplace(name, DescribeFields(std::string(name)));
    }
  }
  EXPECT_EQ(all, expected);
}

TEST(DtoMetaInfo, IsBuiltWholeAfterMemoryRanOut) {
  EXPECT_IN_FRESH_PROCESS({
    for (const std::size_t index : {0U, 1U, 2U, 3U, 500U}) {
      const Testing::AllocationFault fault(index);
      EXPECT_THROW(GetDtoMetaInfo(), std::bad_alloc);
    }
    EXPECT_EQ(GetDtoMetaInfo().size(), 289U);
  });
}

TEST(FieldDescriptor, RefusesANullName) { EXPECT_THROW(FieldDescriptor(nullptr), std::logic_error); }

} // namespace
} // namespace Serialization
