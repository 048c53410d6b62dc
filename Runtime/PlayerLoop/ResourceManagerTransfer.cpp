// The stored form: "m_Container" (path and object reference pairs, in order) and
// "m_DependentAssets" (an object reference and its dependency references each).
#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/Serialize/StoredObjectReference.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
// TransferTypeTree and TransferConvertingRead share these names, while TransferWrite and
// TransferRead name only the inner fields.
constexpr const char* kContainerName = "m_Container";
constexpr const char* kDependentAssetsName = "m_DependentAssets";
constexpr const char* kDependencyTypeName = "ResourceManager_Dependency";
constexpr const char* kObjectReferenceType = "PPtr<Object>";
// A stored reference is a 4-byte file ID and an 8-byte path ID; a string takes at least its length.
constexpr size_t kStoredPPtrSize = 12;
// The least an entry can take is 16 bytes: an empty path's 4-byte length and a 12-byte reference.
constexpr size_t kStoredContainerEntrySize = 4 + kStoredPPtrSize;
// Also 16 bytes at least: the object's reference and the 4-byte count of an empty dependency list.
constexpr size_t kStoredDependencySize = kStoredPPtrSize + 4;

// Returns false on a bad count or a failed read and leaves MarkFailed to the caller. The array may
// then be partly filled, which does no harm because TransferRead drops its local entries.
bool ReadReferences(StreamReadTransfer& transfer, dynamic_array<int32_t>& references)
{
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredPPtrSize))
        return false;
    references.resize_initialized(static_cast<size_t>(count), true);
    for (int32_t& id : references)
        TransferPPtr(transfer, id, "data", kObjectReferenceType);
    return !transfer.HadError();
}
}

void ResourceManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    transfer.WriteInt32(static_cast<int32_t>(m_Container.size()));
    for (auto& [path, object] : m_Container)
    {
        transfer.Transfer(path, "first");
        // TransferPPtr takes its ID by reference, so it gets a copy and the map's value stays out
        // of its reach.
        int32_t id = object;
        TransferPPtr(transfer, id, "second", kObjectReferenceType);
    }
    transfer.WriteInt32(static_cast<int32_t>(m_DependentAssets.size()));
    for (ResourceDependency& entry : m_DependentAssets)
    {
        TransferPPtr(transfer, entry.object, "m_Object", kObjectReferenceType);
        transfer.WriteInt32(static_cast<int32_t>(entry.dependencies.size()));
        for (int32_t& id : entry.dependencies)
            TransferPPtr(transfer, id, "data", kObjectReferenceType);
        // Closes each entry after its dependency list; TransferRead aligns at the same point, and
        // the two must change together.
        transfer.Align();
    }
    transfer.Align();
}

void ResourceManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    // The locals take over the members' allocators, which keeps the swaps at the end valid. Until
    // those swaps, a failure leaves the present content in place.
    Container container(m_Container.get_allocator());
    DependentAssets dependentAssets(m_DependentAssets.get_allocator());
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredContainerEntrySize))
    {
        transfer.MarkFailed();
        return;
    }
    // Stops at the first error instead of adding empty entries for the rest of the count.
    for (int32_t i = 0; i < count && !transfer.HadError(); ++i)
    {
        core::string path(kMemResource);
        transfer.Transfer(path, "first");
        int32_t object = 0;
        TransferPPtr(transfer, object, "second", kObjectReferenceType);
        // Entries are written in map order, so the end is normally the right place and the insert
        // needs no search. Equal paths keep their stored order, and an entry out of order is still
        // sorted in. Paths are not lower-cased here, so they must be stored that way for
        // FindResourcesByPath to match them.
        container.emplace_hint(container.end(), std::move(path), object);
    }
    // The error test comes first, as the loop may have ended early and the next bytes would then
    // not be a count.
    if (transfer.HadError() || !transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredDependencySize))
    {
        transfer.MarkFailed();
        return;
    }
    dependentAssets.resize(static_cast<size_t>(count));
    for (ResourceDependency& entry : dependentAssets)
    {
        TransferPPtr(transfer, entry.object, "m_Object", kObjectReferenceType);
        if (!ReadReferences(transfer, entry.dependencies))
        {
            transfer.MarkFailed();
            return;
        }
        transfer.Align();
    }
    transfer.Align();
    if (transfer.HadError())
        return;
    m_Container.swap(container);
    m_DependentAssets.swap(dependentAssets);
    // Sorted again after loading, because the instance IDs that references resolve to need not
    // rise in the order the entries were stored.
    SortDependentAssets();
}

void ResourceManager::TransferRemap(ReferenceRemapTransfer& transfer)
{
    // The reference is the map's value, not its key, so it can change in place without upsetting
    // the order of the paths.
    for (auto& entry : m_Container)
        transfer.TransferReference(entry.second, 0, nullptr);
    for (ResourceDependency& entry : m_DependentAssets)
    {
        transfer.TransferReference(entry.object, 0, nullptr);
        for (int32_t& id : entry.dependencies)
            transfer.TransferReference(id, 0, nullptr);
    }
}

void ResourceManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    // Describes the layout of one element instead of walking the content; the local IDs only give
    // TransferPPtr something to refer to. The field names and their order must agree with
    // TransferWrite.
    transfer.TransferContainer(kContainerName, "map", &m_Container, 0, [&transfer]() {
        transfer.BeginField("data", "pair", nullptr, 0);
        transfer.TransferStringField("first", nullptr, 0);
        int32_t id = 0;
        TransferPPtr(transfer, id, "second", kObjectReferenceType);
        transfer.EndField();
    });
    transfer.TransferContainer(kDependentAssetsName, "vector", &m_DependentAssets, 0, [&transfer]() {
        transfer.BeginField("data", kDependencyTypeName, nullptr, 0);
        int32_t id = 0;
        TransferPPtr(transfer, id, "m_Object", kObjectReferenceType);
        // The list of references nested in each entry, described in the same way by a single
        // element.
        transfer.TransferContainer("m_Dependencies", "vector", nullptr, 0, [&transfer]() {
            int32_t dependency = 0;
            TransferPPtr(transfer, dependency, "data", kObjectReferenceType);
        });
        transfer.EndField();
    });
}

// Reads content by field name, going through temporary lists so that the members are replaced as a
// whole.
void ResourceManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredField;
    // A staging record: the array reader asks for elements by index and fills them in place, which
    // a multimap with constant keys cannot offer.
    struct StoredPath
    {
        core::string path{kMemResource};
        int32_t object = 0;
    };
    std::vector<StoredPath> paths;
    const bool containerStored = ReadStoredField(transfer, kContainerName, "map", [&] {
        transfer_detail::ConvertingReadArray(
            transfer, 0, "pair", 0,
            [&](size_t n) {
                // Sized once before the elements are read, so the addresses handed out below stay
                // valid.
                paths.resize(n);
                return true;
            },
            [&](int32_t i) -> void* { return &paths[static_cast<size_t>(i)]; },
            [&](int32_t i) {
                StoredPath& entry = paths[static_cast<size_t>(i)];
                transfer.Transfer(entry.path, "first");
                TransferPPtr(transfer, entry.object, "second", kObjectReferenceType);
            });
    });
    // If the field was not stored, the present container is kept rather than emptied.
    if (containerStored)
    {
        m_Container.clear();
        for (StoredPath& entry : paths)
            m_Container.emplace_hint(m_Container.end(), std::move(entry.path), entry.object);
    }

    ReadStoredField(transfer, kDependentAssetsName, "vector", [&] {
        // Lives inside the callback and is swapped in at its end, so the present entries stay if
        // the callback does not run.
        DependentAssets read(m_DependentAssets.get_allocator());
        transfer_detail::ConvertingReadArray(
            transfer, 0, kDependencyTypeName, 0,
            [&](size_t n) {
                read.resize(n);
                return true;
            },
            [&](int32_t i) -> void* { return &read[static_cast<size_t>(i)]; },
            [&](int32_t i) {
                ResourceDependency& entry = read[static_cast<size_t>(i)];
                TransferPPtr(transfer, entry.object, "m_Object", kObjectReferenceType);
                // A new entry starts with an empty list, which is what remains if its dependencies
                // are not read.
                ReadStoredField(transfer, "m_Dependencies", "vector", [&] {
                    transfer_detail::ConvertingReadArray(
                        transfer, 0, kObjectReferenceType, 0, [&](size_t n) { return entry.dependencies.resize_initialized(n, true); },
                        [&](int32_t j) -> void* { return &entry.dependencies[static_cast<size_t>(j)]; },
                        [&](int32_t j) { ReadOpenObjectReference(transfer, entry.dependencies[static_cast<size_t>(j)]); });
                });
            });
        m_DependentAssets.swap(read);
    });
    // Runs whether or not new entries came in; sorting a list already in order changes nothing,
    // and FindDependencies relies on the order.
    SortDependentAssets();
}
