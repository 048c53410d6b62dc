#include "Services/Connect/OrvanConnectSettings.h"

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(OrvanConnectSettings, nullptr, nullptr, nullptr)

void CrashReportingSettings::Reset()
{
    m_Enabled = false;
    m_LogBufferSize = 10;
}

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
    m_GameId.clear();
}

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

OrvanConnectSettings::OrvanConnectSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void OrvanConnectSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    m_CrashReporting.Reset();
    m_Purchasing.Reset();
    m_Analytics.Reset();
    m_Ads.Reset();
    m_PerformanceReporting.Reset();
}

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
