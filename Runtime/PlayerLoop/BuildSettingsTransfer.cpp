// The stored form (version 2): four string lists, the build GUID, seven flags, the version and
// auth token, the runtime class hashes (a class ID and a hash each), the script hashes and the
// graphics APIs. The version is checked right after the auth token on every read.
#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kBuildSettingsVersion = 2;
constexpr const char* kRuntimeClassHashesName = "runtimeClassHashes";
// A stored class ID and sixteen hash bytes.
constexpr size_t kStoredRuntimeClassHashSize = 20;

int32_t PersistentID(const TypeDescriptor* type)
{
    return type != nullptr ? type->persistentTypeID : -1;
}

const TypeDescriptor* TypeOfStoredID(int32_t id)
{
    return id == -1 ? nullptr : ClassIDToType(id);
}
}

template<class TTransfer>
void BuildSettings::TransferFlagsAndVersion(TTransfer& transfer)
{
    transfer.Transfer(m_Scenes, "scenes");
    transfer.Transfer(m_PreloadedPlugins, "preloadedPlugins");
    transfer.Transfer(m_EnabledVRDevices, "enabledVRDevices");
    transfer.Transfer(m_BuildTags, "buildTags");
    transfer.Transfer(m_BuildGUID, "buildGUID");
    transfer.Transfer(m_HasShadows, "hasShadows");
    transfer.Transfer(m_HasSoftShadows, "hasSoftShadows");
    transfer.Transfer(m_HasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    transfer.Transfer(m_UsesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(m_HasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
}

void BuildSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFlagsAndVersion(transfer);
    transfer.WriteInt32(static_cast<int32_t>(m_RuntimeClassHashes.size()));
    for (RuntimeClassHash& entry : m_RuntimeClassHashes)
    {
        transfer.WriteInt32(PersistentID(entry.type));
        entry.hash.Transfer(transfer);
    }
    transfer.Transfer(m_ScriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

void BuildSettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    m_Version = kDefaultBuildSettingsVersion;
    TransferFlagsAndVersion(transfer);
    if (transfer.HadError())
        return;
    CheckVersion();

    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredRuntimeClassHashSize))
    {
        transfer.MarkFailed();
        return;
    }
    m_RuntimeClassHashes.resize_initialized(static_cast<size_t>(count), true);
    for (RuntimeClassHash& entry : m_RuntimeClassHashes)
    {
        int32_t id = -1;
        transfer.ReadInt32(id);
        entry.type = TypeOfStoredID(id);
        entry.hash.Transfer(transfer);
    }
    SortRuntimeClassHashes();
    transfer.Transfer(m_ScriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

void BuildSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.SetVersion(kBuildSettingsVersion);
    TransferFlagsAndVersion(transfer);
    transfer.TransferContainer(kRuntimeClassHashesName, "map", &m_RuntimeClassHashes, 0, [&transfer]() {
        transfer.BeginField("data", "pair", nullptr, 0);
        transfer.TransferValue("first", "Type*", nullptr, 4, 0);
        Hash128 hash;
        transfer.Transfer(hash, "second");
        transfer.EndField();
    });
    transfer.TransferContainer("scriptHashes", "map", &m_ScriptHashes, 0, [&transfer]() {
        ScriptHash element;
        transfer.Transfer(element, "data");
    });
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

void BuildSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    transfer.SetVersion(kBuildSettingsVersion);
    // A stored form without a version keeps the default, which is too old to be used.
    m_Version = kDefaultBuildSettingsVersion;
    TransferFlagsAndVersion(transfer);
    CheckVersion();

    transfer_detail::ReadStoredField(transfer, kRuntimeClassHashesName, "map", [&] {
        transfer_detail::ConvertingReadArray(
            transfer, m_RuntimeClassHashes.size(), "pair", 0,
            [&](size_t n) { return m_RuntimeClassHashes.resize_initialized(n, true); },
            [&](int32_t i) -> void* { return &m_RuntimeClassHashes[static_cast<size_t>(i)]; },
            [&](int32_t i) {
                RuntimeClassHash& entry = m_RuntimeClassHashes[static_cast<size_t>(i)];
                ConvertingReadTransfer::ConversionFunction conversion = nullptr;
                const int found = transfer.BeginField("first", "Type*", conversion, 0);
                if (found > 0)
                {
                    int32_t id = -1;
                    transfer.ReadValue(id);
                    entry.type = TypeOfStoredID(id);
                }
                else if (found < 0 && conversion != nullptr)
                {
                    conversion(&entry.type, transfer);
                }
                if (found != 0)
                    transfer.EndField();
                transfer.Transfer(entry.hash, "second");
            });
    });
    SortRuntimeClassHashes();
    transfer.Transfer(m_ScriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}
