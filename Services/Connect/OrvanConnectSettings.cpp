/*
 * Stores, resets and links the per-service settings, and separately recovers a user ID from an
 * older analytics file. Each settings type has a single field list, and the write, read, type tree
 * and converting read entry points all run it, so its order is the stored format. The constructor
 * gives every service a pointer to the shared owner, through which purchasing and analytics switch
 * each other. The same list of services drives reset and cleanup. The legacy lookup uses none of
 * this state and only reads text from disk.
 */
#include "Services/Connect/OrvanConnectSettings.h"

#include <cstdio>

#include "Runtime/Files/DataFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(OrvanConnectSettings, nullptr, nullptr, nullptr)

void CrashReportingSettings::Reset()
{
    m_Enabled = false;
    // Equals the default capacity of the crash log ring, so a reset leaves the two in step.
    m_LogBufferSize = 10;
}

// The order of calls is the stored layout, so moving, adding or dropping a field or an align
// changes what existing data means. The align after the lone bool lets the log buffer size start
// on an aligned offset.
template<class TTransfer>
void CrashReportingSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_EventUrl, "m_EventUrl");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(m_LogBufferSize, "m_LogBufferSize");
    transfer.Align();
}

template<class TTransfer>
void OrvanPurchasingSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
}

template<class TTransfer>
void OrvanAnalyticsSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Align();
}

void OrvanAdsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    // Unlike the crash event URL, which survives its reset, the game ID is dropped.
    m_GameId.clear();
}

// The startup flag comes before the test mode here, the reverse of analytics. Giving both types
// the same order would swap the two flags when stored data is read.
template<class TTransfer>
void OrvanAdsSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_GameId, "m_GameId");
}

template<class TTransfer>
void PerformanceReportingSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

void OrvanPurchasingSettings::SetEnabled(bool enabled)
{
    SetEnabledOnly(enabled);
    // The chain ends after one step: switching purchasing on calls analytics with true, and
    // analytics only calls back when given false. Switching purchasing off leaves analytics as it
    // is. SetEnabledOnly, StoreEnabled and Transfer set a switch without applying this rule.
    if (enabled && owner != nullptr && !owner->GetAnalyticsSettings().m_Enabled)
        owner->GetAnalyticsSettings().SetEnabled(true);
}

void OrvanAnalyticsSettings::SetEnabled(bool enabled)
{
    SetEnabledOnly(enabled);
    // The mirror of the purchasing rule. With both on, turning analytics off turns purchasing off,
    // whose own SetEnabled(false) touches nothing further. Turning analytics on does not bring
    // purchasing back.
    if (!enabled && owner != nullptr && owner->GetPurchasingSettings().m_Enabled)
        owner->GetPurchasingSettings().SetEnabled(false);
}

OrvanConnectSettings::OrvanConnectSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    // The casts give the braced list one element type, since the five pointers differ. The list
    // order is what GetServices promises. The stored pointers refer to members of this object, so
    // they hold only while it stays at the same address.
    for (BaseConnectSettings* service : {static_cast<BaseConnectSettings*>(&m_CrashReporting),
             static_cast<BaseConnectSettings*>(&m_Purchasing), static_cast<BaseConnectSettings*>(&m_Analytics),
             static_cast<BaseConnectSettings*>(&m_Ads), static_cast<BaseConnectSettings*>(&m_PerformanceReporting)})
    {
        m_Services.push_back(service);
        service->SetOwner(this);
    }
}

OrvanConnectSettings::~OrvanConnectSettings()
{
    // The destructor body runs before the members are destroyed, so the listed services are still
    // alive for this call.
    for (BaseConnectSettings* service : m_Services)
        service->Cleanup();
}

void OrvanConnectSettings::Reset()
{
    GlobalGameManager::Reset();
    // This switch is separate from the m_Enabled inside each service. The loop below clears those
    // through Reset and not SetEnabled, so the purchasing and analytics rule does not run; both
    // end up off anyway.
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* service : m_Services)
        service->Reset();
}

// The nested settings are stored under their type names, not their member names, so renaming a
// member here leaves the stored names alone while changing a string does not. The two bools share
// one align before the first string.
template<class TTransfer>
void OrvanConnectSettings::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_EventOldUrl, "m_EventOldUrl");
    transfer.Transfer(m_EventUrl, "m_EventUrl");
    transfer.Transfer(m_ConfigUrl, "m_ConfigUrl");
    transfer.Transfer(m_TestInitMode, "m_TestInitMode");
    transfer.Align();
    transfer.Transfer(m_CrashReporting, "CrashReportingSettings");
    transfer.Transfer(m_Purchasing, "OrvanPurchasingSettings");
    transfer.Transfer(m_Analytics, "OrvanAnalyticsSettings");
    transfer.Transfer(m_Ads, "OrvanAdsSettings");
    transfer.Transfer(m_PerformanceReporting, "PerformanceReportingSettings");
}

// The base class fields come first, then this class's own. The other three entry points keep the
// same sequence, and they must agree for written data to be read back.
void OrvanConnectSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void OrvanConnectSettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void OrvanConnectSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void OrvanConnectSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

OrvanConnectSettings* GetOrvanConnectSettingsPtr()
{
    return dynamic_object_cast<OrvanConnectSettings>(GetGlobalManager(kOrvanConnectSettingsIndex));
}

namespace
{
// True means the file was opened, even if it is empty or the read stops early; the caller relies
// on this to decide whether to try the next folder.
bool ReadLegacyValues(const core::string& folder, core::string& text)
{
    const core::string path = folder + "/values";
    File in;
    if (!IsFileCreated(path) || !in.Open(path, kFileOpenRead))
        return false;
    const uint64_t length = in.GetFileLength();
    char piece[1024];
    // A file of 2500 bytes is read as 1024, 1024 and 452. The position advances by what was
    // actually read, so a short read continues from there, and a read of nothing ends the loop
    // instead of repeating forever.
    for (uint64_t position = 0; position < length;)
    {
        const uint64_t want = length - position < sizeof(piece) ? length - position : sizeof(piece);
        const uint64_t got = in.Read(position, piece, want);
        if (got == 0)
            break;
        text.append(piece, static_cast<size_t>(got));
        position += got;
    }
    in.Close();
    return true;
}

core::string LegacyFolder(const char* format, const core::string& persistentDataPath, const core::string& projectId)
{
    // The first pass only measures. The result leaves out the terminator, hence the extra byte in
    // the buffer and the explicit length in assign. Both passes must get the same arguments.
    const int length = std::snprintf(nullptr, 0, format, persistentDataPath.c_str(), projectId.c_str());
    core::string folder;
    if (length <= 0)
        return folder;
    dynamic_array<char> text(static_cast<size_t>(length) + 1, kMemTempAlloc);
    std::snprintf(text.data(), text.size(), format, persistentDataPath.c_str(), projectId.c_str());
    folder.assign(text.data(), static_cast<size_t>(length));
    return folder;
}
}

core::string GetLegacyAnalyticsUserId(const core::string& persistentDataPath, const core::string& projectId)
{
    core::string text;
    // The second folder is tried only when the file in the first cannot be opened.
    if (!ReadLegacyValues(LegacyFolder("%s/Orvan/%s/Analytics", persistentDataPath, projectId), text) &&
        !ReadLegacyValues(LegacyFolder("%s/Orvan/%s/Cloud/Analytics", persistentDataPath, projectId), text))
        return core::string();
    // Matched as plain text, not parsed as JSON, so a space around the colon would prevent a
    // match.
    static constexpr char kKey[] = "\"userid\":\"";
    const std::string_view all(text.c_str(), text.size());
    const size_t found = all.find(kKey);
    if (found == std::string_view::npos)
        return core::string();
    // The array size includes the terminator, so one is taken off. In {"userid":"ab12"} the key is
    // found at 1 and is 10 long, the value starts at 11, the closing quote is at 15 and the result
    // is the 4 characters ab12. Without a closing quote the rest of the text is taken.
    const size_t start = found + sizeof(kKey) - 1;
    const size_t end = all.find('"', start);
    return core::string(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

core::string GetLegacyAnalyticsUserId()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the lookup still runs, with an empty project identifier in the
    // folder path.
    return GetLegacyAnalyticsUserId(GetPersistentDataPath(), settings != nullptr ? settings->GetCloudProjectId() : core::string());
}
