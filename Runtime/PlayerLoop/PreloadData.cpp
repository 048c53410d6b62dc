/*
 * Writes, reads and remaps a list of object references, a list of dependency strings and a layout
 * flag, and hands the reference list to the global-manager loader through a registered reader
 * function. Reading fills local arrays and swaps them in at the end, so a failed read leaves the
 * three members as they were. The write and read paths must keep the same order of fields and
 * Align calls.
 */
#include "Runtime/PlayerLoop/PreloadData.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
constexpr const char* kObjectReferenceType = "PPtr<Object>";
// A 4-byte file ID plus an 8-byte path ID.
constexpr size_t kStoredPPtrSize = 12;

// The loader checks the object's class before it asks; an empty list is still a list.
bool ReadPreloadAssets(Object& preloadData, const int32_t** instanceIDs, size_t* count)
{
    // The caller gets a pointer into the live array, not a copy, so it holds only until the list
    // is resized or swapped, as TransferRead does.
    dynamic_array<int32_t>& assets = static_cast<PreloadData&>(preloadData).GetAssets();
    *instanceIDs = assets.data();
    *count = assets.size();
    return true;
}

// The global-manager loader reads the global assets' preload list through this.
RuntimeInitRegistration s_PreloadAssetsReaderRegistration(
    [](void*) { SetPreloadDataAssetsReader(&ReadPreloadAssets); }, [](void*) { SetPreloadDataAssetsReader(nullptr); },
    kRuntimeInitOrderDefault);
}

ORVAN_IMPLEMENT_CLASS(PreloadData, nullptr, nullptr, nullptr)

PreloadData::PreloadData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Assets(label)
    , m_Dependencies(label)
{
}

void PreloadData::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.WriteInt32(static_cast<int32_t>(m_Assets.size()));
    for (int32_t& id : m_Assets)
        TransferPPtr(transfer, id, "data", kObjectReferenceType);
    transfer.Align();
    transfer.WriteInt32(static_cast<int32_t>(m_Dependencies.size()));
    for (core::string& dependency : m_Dependencies)
        transfer.Transfer(dependency, "data");
    transfer.Align();
    uint8_t explicitLayout = m_ExplicitDataLayout ? 1 : 0;
    transfer.Transfer(explicitLayout, "m_ExplicitDataLayout");
}

void PreloadData::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    int32_t count = 0;
    // The count is checked before it sizes an array, so that a damaged value does not lead to a
    // huge allocation.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredPPtrSize))
    {
        transfer.MarkFailed();
        return;
    }
    dynamic_array<int32_t> assets(GetMemoryLabel());
    assets.resize_initialized(static_cast<size_t>(count), 0);
    for (int32_t& id : assets)
        TransferPPtr(transfer, id, "data", kObjectReferenceType);
    transfer.Align();
    // A stored string takes at least the 4 bytes of its length, hence the 4.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 4))
    {
        transfer.MarkFailed();
        return;
    }
    dynamic_array<core::string> dependencies(GetMemoryLabel());
    dependencies.resize(static_cast<size_t>(count));
    for (core::string& dependency : dependencies)
        transfer.Transfer(dependency, "data");
    transfer.Align();
    uint8_t explicitLayout = 0;
    transfer.Transfer(explicitLayout, "m_ExplicitDataLayout");
    // The loops above do not look for errors themselves; this test catches them before anything is
    // swapped in.
    if (transfer.HadError())
        return;
    m_Assets.swap(assets);
    m_Dependencies.swap(dependencies);
    // Any non-zero byte reads as true, while TransferWrite stores just 0 or 1.
    m_ExplicitDataLayout = explicitLayout != 0;
}

void PreloadData::TransferRemap(ReferenceRemapTransfer& transfer)
{
    // The dependencies are strings, not object references, so only the assets are visited.
    for (int32_t& id : m_Assets)
        transfer.TransferReference(id, 0, nullptr);
}
