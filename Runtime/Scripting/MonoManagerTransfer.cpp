// The stored form of the scripting manager: "m_Scripts" (a set of script references), "m_AssemblyNames" and
// "m_AssemblyTypes" (parallel arrays).
#include <algorithm>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/StoredObjectReference.h"

namespace
{
constexpr int kMonoManagerVersion = 3;
// A stored reference is a 4-byte file ID and an 8-byte path ID.
constexpr size_t kStoredPPtrSize = 12;

void SortScripts(dynamic_array<int32_t>& scripts)
{
    std::sort(scripts.begin(), scripts.end());
    scripts.resize(static_cast<size_t>(std::unique(scripts.begin(), scripts.end()) - scripts.begin()));
}
}

void MonoManager::TransferWrite(StreamWriteTransfer& transfer)
{
    transfer.WriteInt32(static_cast<int32_t>(m_Scripts.size()));
    for (int32_t id : m_Scripts)
        TransferPPtr(transfer, id, "data", "PPtr<MonoScript>");
    TransferStringVectorBinaryWrite(m_AssemblyNames, transfer);
    transfer.Align();
    TransferArrayBinaryWrite(m_AssemblyTypes, transfer);
    transfer.Align();
}

void MonoManager::TransferRead(StreamReadTransfer& transfer)
{
    dynamic_array<int32_t> scripts(kMemScriptManager);
    ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
    dynamic_array<int32_t> types(kMemScriptManager);
    int32_t count = 0;
    bool read = transfer.ReadInt32(count) && CheckStoredCount(transfer, count, kStoredPPtrSize);
    if (read)
    {
        scripts.resize(static_cast<size_t>(count), 0);
        for (int32_t& id : scripts)
            TransferPPtr(transfer, id, "data", "PPtr<MonoScript>");
        read = !transfer.HadError();
    }
    read = read && TransferStringVectorBinaryRead(names, transfer);
    transfer.Align();
    read = read && TransferInt32ArrayBinaryRead(types, transfer);
    transfer.Align();
    if (!read || transfer.HadError())
    {
        transfer.MarkFailed();
        return;
    }
    SortScripts(scripts);
    SetStoredContent(std::move(scripts), std::move(names), std::move(types));
}

void MonoManager::TransferRemap(ReferenceRemapTransfer& transfer)
{
    for (int32_t& id : m_Scripts)
        transfer.TransferReference(id, 0, nullptr);
}

void MonoManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kMonoManagerVersion);
    transfer.TransferContainer("m_Scripts", "set", &m_Scripts, 0, [&transfer]() {
        int32_t id = 0;
        TransferPPtr(transfer, id, "data", "PPtr<MonoScript>");
    });
    transfer.TransferContainer("m_AssemblyNames", "vector", &m_AssemblyNames, 0,
        [&transfer]() { transfer.TransferStringField("data", nullptr, 0); });
    transfer.TransferContainer("m_AssemblyTypes", "vector", &m_AssemblyTypes, 0,
        [&transfer]() { transfer.TransferValue("data", "int", nullptr, 4, 0); });
}

void MonoManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using transfer_detail::ReadStoredField;
    transfer.SetVersion(kMonoManagerVersion);
    dynamic_array<int32_t> scripts(m_Scripts);
    ScriptingAssemblyNames names(m_AssemblyNames);
    dynamic_array<int32_t> types(m_AssemblyTypes);
    ReadStoredField(transfer, "m_Scripts", "set", [&] {
        transfer_detail::ConvertingReadArray(
            transfer, 0, "PPtr<MonoScript>", 0, [&](size_t n) { return scripts.resize_initialized(n, true); },
            [&](int32_t i) -> void* { return &scripts[static_cast<size_t>(i)]; },
            // The array has opened the element's "data" field already.
            [&](int32_t i) { ReadOpenObjectReference(transfer, scripts[static_cast<size_t>(i)]); });
    });
    ReadStoredField(transfer, "m_AssemblyNames", "vector", [&] { TransferStringVectorConvertingRead(names, transfer); });
    ReadStoredField(transfer, "m_AssemblyTypes", "vector", [&] { TransferInt32ArrayConvertingRead(types, transfer); });
    SortScripts(scripts);
    SetStoredContent(std::move(scripts), std::move(names), std::move(types));
}
