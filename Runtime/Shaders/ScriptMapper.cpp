/*
 * Keeps the table of shader instance IDs and names, moves it in and out of storage, and answers
 * name lookups from it. m_ObjectToName is the stored data; m_NameIndex is derived from it and has
 * to be rebuilt after each change, or lookups would miss or return outdated IDs. Writing, both
 * kinds of reading and the type tree describe one layout, the pairs followed by the preload flag,
 * so a change to one must be made in the others. FindShaderForBuild works on top of the table or
 * of a recorded dependency list, and parses a pending shader before returning it.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <algorithm>
#include <vector>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Shader.h"

ORVAN_IMPLEMENT_CLASS(ScriptMapper, nullptr, nullptr, nullptr)

namespace
{
constexpr const char* kShadersName = "m_Shaders";
constexpr const char* kShadersTypeName = "NameToObjectMap";
constexpr const char* kObjectToNameName = "m_ObjectToName";
constexpr const char* kShaderReferenceType = "PPtr<Shader>";
// All of hide-flag bits 0, 2, 3, 4 and 5: such a shader never replaces an earlier one of its name.
constexpr uint32_t kHiddenFromNameLookup = 61;
// A stored pair is at least a 12-byte reference and a 4-byte string length.
constexpr size_t kStoredPairSize = 16;

// Holding place for one pair during the converting read. Map keys are const and map elements have
// no index, so pairs are filled in a vector first and moved into the map afterwards.
struct StoredShaderName
{
    int32_t instanceID = 0;
    core::string name;
};
}

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_ObjectToName(stl_allocator<std::pair<const int32_t, core::string>>(label))
    , m_NameIndex(stl_allocator<std::pair<const core::string, int32_t>>(label))
{
}

template<class TTransfer>
bool ScriptMapper::ShaderTableTransferred(const TTransfer& transfer) const
{
    return (transfer.GetFlags() & kSkipShaderTable) == 0 || m_PreloadShaders;
}

void ScriptMapper::AddShader(int32_t instanceID, const core::string& name)
{
    // An ID that is already in the table keeps its old name, since emplace does not overwrite.
    m_ObjectToName.emplace(instanceID, name);
    RebuildNameIndex();
}

void ScriptMapper::RebuildNameIndex()
{
    m_NameIndex.clear();
    // IDs are visited in ascending order and upper_bound places each one after its equal names.
    // IDs 3 and 9 with the same name therefore stay in the order 3, 9, which FindShaderByExactName
    // relies on.
    for (const auto& [instanceID, name] : m_ObjectToName)
        m_NameIndex.emplace_hint(m_NameIndex.upper_bound(name), name, instanceID);
}

void ScriptMapper::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    if (ShaderTableTransferred(transfer))
    {
        transfer.WriteInt32(static_cast<int32_t>(m_ObjectToName.size()));
        for (auto& [instanceID, name] : m_ObjectToName)
        {
            // The map key is const, so the reference transfer gets a copy.
            int32_t id = instanceID;
            TransferPPtr(transfer, id, "first", kShaderReferenceType);
            transfer.Transfer(name, "second");
        }
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

void ScriptMapper::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    if (ShaderTableTransferred(transfer))
    {
        int32_t count = 0;
        // The count is checked against the smallest possible pair size before the loop trusts it.
        // On failure the table and the preload flag keep their values.
        if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredPairSize))
        {
            transfer.MarkFailed();
            return;
        }
        // Pairs go into a separate map, so an error halfway leaves the current table whole. It
        // uses the table's own allocator, as swapping maps requires equal allocators unless they
        // propagate.
        ObjectToName read(m_ObjectToName.get_allocator());
        for (int32_t i = 0; i < count && !transfer.HadError(); ++i)
        {
            int32_t instanceID = 0;
            core::string name(kMemString);
            TransferPPtr(transfer, instanceID, "first", kShaderReferenceType);
            transfer.Transfer(name, "second");
            // When an ID is stored twice, the first pair stays.
            read.emplace(instanceID, std::move(name));
        }
        if (transfer.HadError())
            return;
        m_ObjectToName.swap(read);
        RebuildNameIndex();
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

void ScriptMapper::TransferRemap(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemap(transfer);
    if (!ShaderTableTransferred(transfer))
        return;
    // Keys are replaced in place: the table is rebuilt from the remapped pairs, in the old order.
    ObjectToName remapped(m_ObjectToName.get_allocator());
    bool changed = false;
    // If two IDs are remapped to the same one, the pair with the lower old ID stays: with 4 and 7
    // both becoming 12, the name of 4 is kept.
    for (auto& [instanceID, name] : m_ObjectToName)
    {
        int32_t id = instanceID;
        transfer.TransferReference(id, 0, nullptr);
        changed |= id != instanceID;
        remapped.emplace(id, name);
    }
    // A walk that changes no ID leaves both the table and the index untouched.
    if (!changed)
        return;
    m_ObjectToName.swap(remapped);
    RebuildNameIndex();
}

void ScriptMapper::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    if (ShaderTableTransferred(transfer))
    {
        // The outer field only groups the map, which is why the plain write and read have no step
        // for it and start directly with the count.
        transfer.BeginField(kShadersName, kShadersTypeName, &m_ObjectToName, 0);
        transfer.TransferContainer(kObjectToNameName, "map", &m_ObjectToName, 0, [&transfer]() {
            transfer.BeginField("data", "pair", nullptr, 0);
            // Only the layout of one element is described, so a placeholder ID is enough and the
            // table's content does not matter.
            int32_t id = 0;
            TransferPPtr(transfer, id, "first", kShaderReferenceType);
            transfer.TransferStringField("second", nullptr, 0);
            transfer.EndField();
        });
        transfer.EndField();
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

void ScriptMapper::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    if (ShaderTableTransferred(transfer))
    {
        using transfer_detail::ReadStoredField;
        std::vector<StoredShaderName> pairs;
        // Becomes true only when the map field is found inside the outer field; otherwise the
        // current table is kept. A stored map with no pairs still counts as found and empties the
        // table.
        bool pairsRead = false;
        ReadStoredField(transfer, kShadersName, kShadersTypeName, [&] {
            pairsRead = ReadStoredField(transfer, kObjectToNameName, "map", [&] {
                transfer_detail::ConvertingReadArray(
                    transfer, 0, "pair", 0,
                    [&](size_t n) {
                        pairs.resize(n);
                        return true;
                    },
                    [&](int32_t i) -> void* { return &pairs[static_cast<size_t>(i)]; },
                    [&](int32_t i) {
                        StoredShaderName& pair = pairs[static_cast<size_t>(i)];
                        TransferPPtr(transfer, pair.instanceID, "first", kShaderReferenceType);
                        transfer.Transfer(pair.name, "second");
                    });
            });
        });
        if (pairsRead)
        {
            m_ObjectToName.clear();
            for (StoredShaderName& pair : pairs)
                m_ObjectToName.emplace(pair.instanceID, std::move(pair.name));
            RebuildNameIndex();
        }
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

ScriptMapper* GetScriptMapperPtr()
{
    return dynamic_object_cast<ScriptMapper>(GetGlobalManager(kScriptMapperIndex));
}

Shader* ScriptMapper::FindShaderByExactName(const core::string& name) const
{
    Shader* result = nullptr;
    auto [begin, end] = m_NameIndex.equal_range(name);
    for (auto it = begin; it != end; ++it)
    {
        // An ID that does not yield a Shader is passed over, so the name may still resolve to
        // another entry.
        Shader* shader = dynamic_object_cast<Shader>(InstanceIdToObject(it->second));
        if (shader == nullptr)
            continue;
        // The first shader found is taken even if hidden, and later ones replace it unless all the
        // bits of 61 are set. With 3 visible and 9 hidden the result is 3; with 3 hidden and 9
        // visible it is 9; with both hidden it stays 3. Flags of 60 lack bit 0 and so do not count
        // as hidden.
        if (result == nullptr || (shader->GetHideFlags() & kHiddenFromNameLookup) != kHiddenFromNameLookup)
            result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const core::string& name) const
{
    if (Shader* shader = FindShaderByExactName(name))
        return shader;
    // Reached only when the name itself finds nothing, so a shader that really carries an old name
    // wins over its replacement.
    const char* current = LookupLegacyShaderName(name.c_str());
    return current != nullptr ? FindShaderByExactName(core::string(current)) : nullptr;
}

Shader* FindShaderForBuild(const core::string& name, std::vector<int32_t>& dependencies, bool baked)
{
    Shader* found = nullptr;
    if (baked)
    {
        const char* current = LookupLegacyShaderName(name.c_str());
        // Copied: a parse below may lead to lookups that append to the list.
        const std::vector<int32_t> recorded = dependencies;
        for (int32_t instanceID : recorded)
        {
            Shader* shader = dynamic_object_cast<Shader>(InstanceIdToObject(instanceID));
            if (shader == nullptr)
                continue;
            // The parse comes before the name is read, so the comparison sees the name as the
            // parse leaves it.
            if (shader->IsParsePending())
                shader->ParseIfNeeded();
            const core::string& shaderName = shader->GetShaderName();
            // Either name matches in one pass, so list order decides: an earlier dependency with
            // the current name wins over a later one with the requested name. FindShader, in
            // contrast, tries the requested name first.
            if (shaderName == name || (current != nullptr && shaderName == current))
            {
                found = shader;
                break;
            }
        }
        // Baked lookups do not fall back to the script mapper.
        if (found == nullptr)
            return nullptr;
    }
    else
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        found = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        if (found == nullptr)
            return nullptr;
    }
    if (found->IsParsePending())
        found->ParseIfNeeded();
    // Each shader is recorded once, however often it is looked up. In baked mode the list is only
    // searched, not extended here.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), found->GetInstanceID()) == dependencies.end())
        dependencies.push_back(found->GetInstanceID());
    return found;
}
