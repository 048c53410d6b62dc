#pragma once
// The build's "Resources" container: lower-case asset paths mapped to objects, and for each such
// object the objects it depends on. Loaded with the global managers, read-only after.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/GameManager.h"

struct ResourceDependency
{
    int32_t object = 0;
    dynamic_array<int32_t> dependencies{kMemResource};
};

class ResourceManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(ResourceManager)
public:
    // Path -> object instance ID; equal paths keep their insertion order.
    using Container = std::multimap<core::string, int32_t, std::less<core::string>, stl_allocator<std::pair<const core::string, int32_t>>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    ~ResourceManager() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The entries whose path equals the given path with A-Z lower-cased.
    Range FindResourcesByPath(const core::string& path) const;
    const Container& GetContainer() const { return m_Container; }
    // The dependency entry of an object, or null; entries are sorted by object.
    const ResourceDependency* FindDependencies(int32_t object) const;
    using DependentAssets = std::vector<ResourceDependency, stl_allocator<ResourceDependency>>;
    const DependentAssets& GetDependentAssets() const { return m_DependentAssets; }
    // Loads what the object depends on: the scripts among everything reachable first, then the
    // rest, each object visited once per pass. A dependency that cannot load is skipped.
    void PreloadResourceDependencies(int32_t instanceID) const;

    // Resource containers answer yes where other objects answer no.
    bool QueryClassFlag() const override { return true; }

    // For the data builder: the stored content before a write.
    void AddResource(const core::string& path, int32_t object) { m_Container.emplace(path, object); }
    void SetDependencies(int32_t object, const dynamic_array<int32_t>& dependencies);

private:
    void SortDependentAssets();

    Container m_Container;
    DependentAssets m_DependentAssets;
};

ResourceManager* GetResourceManagerPtr();
