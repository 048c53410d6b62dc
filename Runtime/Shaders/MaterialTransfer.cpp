// The stored form of a material (layout version 6) and of its saved properties (version 3). Tag
// overrides and disabled passes are stored as strings and become ids on the snapshot; property
// names are stored as strings, written in strcmp order.
#include <algorithm>
#include <map>
#include <string_view>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The type tree and the converting read both announce these numbers, the first for the material
// and the second for its saved properties.
constexpr int kMaterialLayoutVersion = 6;
constexpr int kSavedPropertiesVersion = 3;
// Data of this version or older stores no keyword string.
constexpr int kLastVersionWithoutKeywords = 3;
// Saved-property keys of this version or older are "FastPropertyName" records.
constexpr int kLastVersionWithNameRecords = 2;

// Byte-wise order of unsigned bytes, the shorter first on a common prefix.
struct ByteWiseLess
{
    // Standard string views compare characters as unsigned bytes, so "Zebra" (0x5A) comes before
    // "apple" (0x61), and "Light" before "LightMode". Names that differ only in letter case are
    // therefore separate keys.
    bool operator()(const core::string& a, const core::string& b) const
    {
        return std::string_view(a.c_str(), a.size()) < std::string_view(b.c_str(), b.size());
    }
};
using StoredTagMap = std::map<core::string, core::string, ByteWiseLess>;

// Wraps the text in a temporary string so that a property name is stored in the same form as every
// other string, which is how ReadSavedMap takes it back.
void WriteString(StreamWriteTransfer& transfer, const char* text)
{
    transfer.Transfer(core::string(text, kMemTempAlloc), "data");
}

// Type tree of a map of pairs: the "Array" and "pair" nodes carry no flags and no alignment.
template<class TDescribeSecond>
void DescribeMap(TypeTreeBuilderTransfer& transfer, const char* name, const void* address, TDescribeSecond&& describeSecond)
{
    transfer.BeginField(name, "map", address, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    transfer.BeginField("data", "pair", nullptr, 0);
    transfer.TransferStringField("first", nullptr, 0);
    // This runs while the pair is open, so the callback must add the node for "second" and close
    // whatever it opens; otherwise the calls below would close the wrong nodes.
    describeSecond();
    transfer.EndField();
    transfer.EndArray();
    transfer.EndField();
}

void DescribeTexEnv(TypeTreeBuilderTransfer& transfer)
{
    // Only the layout is described here, so a default entry is enough to give the transfers
    // something to refer to.
    OrvanTexEnv env;
    transfer.BeginField("second", "OrvanTexEnv", nullptr, 0);
    TransferPPtr(transfer, env.m_Texture, "m_Texture", "PPtr<Texture>");
    TransferVector2f(transfer, env.m_Scale, "m_Scale");
    TransferVector2f(transfer, env.m_Offset, "m_Offset");
    transfer.EndField();
}

void DescribeSavedProperties(TypeTreeBuilderTransfer& transfer, const OrvanPropertySheet& sheet)
{
    transfer.BeginField("m_SavedProperties", "OrvanPropertySheet", &sheet, 0);
    // Set while the field is open, so the version belongs to the saved properties and not to the
    // material around them.
    transfer.SetVersion(kSavedPropertiesVersion);
    DescribeMap(transfer, "m_TexEnvs", &sheet.m_TexEnvs, [&transfer]() { DescribeTexEnv(transfer); });
    DescribeMap(transfer, "m_Floats", &sheet.m_Floats, [&transfer]() {
        float value = 0;
        transfer.Transfer(value, "second");
    });
    DescribeMap(transfer, "m_Colors", &sheet.m_Colors, [&transfer]() {
        ColorRGBAf value(0, 0, 0, 0);
        TransferColorRGBA(transfer, value, "second");
    });
    transfer.EndField();
}

FastPropertyName NameFromText(const core::string& text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text.c_str());
    return name;
}

// Binary read of one saved map: emptied, then the stored entries in order, the first of equal keys kept.
template<class TMap, class TReadValue>
void ReadSavedMap(StreamReadTransfer& transfer, TMap& map, TReadValue&& readValue)
{
    // Emptied before the count is read, so a bad count leaves an empty map and not the previous
    // values.
    map.clear();
    int32_t count = 0;
    // Every entry takes at least its name's length word and a 4-byte value.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 8))
    {
        transfer.MarkFailed();
        return;
    }
    for (int32_t i = 0; i < count && !transfer.HadError(); ++i)
    {
        core::string text(kMemTempAlloc);
        transfer.Transfer(text, "first");
        typename TMap::mapped_type value{};
        readValue(value);
        // An entry cut short by an error is dropped, while the complete ones before it stay in the
        // map.
        if (transfer.HadError())
            return;
        map.emplace(NameFromText(text), value);
    }
}

// A converting read of one saved map's key, stored as a string or, in old data, as a record
// with one string "name"; -1 when it cannot be read.
FastPropertyName ReadStoredKey(ConvertingReadTransfer& transfer, bool nameRecords)
{
    FastPropertyName key;
    core::string text(kMemTempAlloc);
    if (nameRecords)
    {
        // The old form nests the text one level deeper: "first" is a record, and the string is its
        // "name" field.
        if (transfer.BeginField("first", "FastPropertyName", true) == ConvertingReadTransfer::kFieldAbsent)
            return key;
        bool read = false;
        if (transfer.BeginField("name", "string") != ConvertingReadTransfer::kFieldAbsent)
        {
            read = TransferStringConvertingRead(text, transfer);
            transfer.EndField();
        }
        // "first" was opened, so it is closed even when "name" was absent. Leaving it open would
        // make the value's read look inside the key.
        transfer.EndField();
        if (read)
            InitFastPropertyName(key, text.c_str());
        return key;
    }
    if (transfer.BeginField("first", "string") == ConvertingReadTransfer::kFieldAbsent)
        return key;
    const bool read = TransferStringConvertingRead(text, transfer);
    transfer.EndField();
    if (read)
        InitFastPropertyName(key, text.c_str());
    return key;
}

// Reads one saved map through a plain array, because the array reader needs an address for each
// element before its key is known. An absent field leaves the map as it was, while a present one
// replaces its content. As in ReadSavedMap, the first of equal keys is kept.
template<class TMap, class TReadValue>
void ConvertSavedMap(ConvertingReadTransfer& transfer, const char* name, TMap& map, bool nameRecords, TReadValue&& readValue)
{
    if (transfer.BeginField(name, "map", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    map.clear();
    std::vector<std::pair<FastPropertyName, typename TMap::mapped_type>> entries;
    transfer_detail::ConvertingReadArray(
        transfer, 0, "pair", 0,
        [&entries](size_t n) {
            // Sized in one go, so the element addresses handed out below are not moved by later
            // growth.
            entries.assign(n, {FastPropertyName(), typename TMap::mapped_type{}});
            return true;
        },
        [&entries](int32_t i) -> void* { return &entries[static_cast<size_t>(i)]; },
        [&](int32_t i) {
            auto& entry = entries[static_cast<size_t>(i)];
            entry.first = ReadStoredKey(transfer, nameRecords);
            readValue(entry.second);
        });
    // Filled in stored order, which is what decides the winner among equal keys.
    for (const auto& entry : entries)
        map.emplace(entry.first, entry.second);
    transfer.EndField();
}

}

// Brings the shader's default values into the saved maps without building the sheet. A valid sheet
// ends it at once, and with no shader, no runtime or no default sheet the saved maps stay as they
// are.
void Material::EnsureSavedDefaults()
{
    if (m_SharedData != nullptr && m_SharedData->HasFlag(SharedMaterialData::kPropertiesValid))
        return;
    Shader* shader = GetShader();
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime != nullptr && runtime->GetDefaultProperties() != nullptr)
        m_SavedProperties.AddMissingDefaults(*runtime->GetDefaultProperties());
}

// Replaces the snapshot's tag overrides and disabled passes with the stored ones, turning strings
// into ids. Both reads call it even with empty lists, which clears whatever the snapshot held
// before.
void Material::ApplyStoredTagsAndPasses(const std::vector<std::pair<core::string, core::string>>& tags,
    const dynamic_array<core::string>& passes)
{
    EnsureSharedData();
    // A render node may hold the current snapshot, so it is made exclusive before the lists below
    // change. That can put another object behind m_SharedData, which is why the member is read
    // again afterwards.
    UnshareMaterialData();
    // Letter cases share an id: applied in byte-wise order, the later one wins.
    StoredTagMap ordered;
    for (const auto& [name, value] : tags)
        ordered.emplace(name, value);
    m_SharedData->tagOverrides.clear();
    // For example, with "RenderType" = "Opaque" and "rendertype" = "Transparent" stored, 'R'
    // (0x52) sorts before 'r' (0x72), so "Transparent" is applied second and stays.
    for (const auto& [name, value] : ordered)
    {
        const ShaderTagID nameID = GetShaderTagID(name);
        // An empty value is given id 0 directly, without asking for a tag id.
        const ShaderTagID valueID = value.empty() ? 0 : GetShaderTagID(value);
        auto& overrides = m_SharedData->tagOverrides;
        // Finds the first entry whose id is not smaller, which keeps the list sorted with one
        // entry per name. With ids 3, 7 and 9 present, id 5 is inserted before 7, whereas a second
        // 7 only overwrites the value.
        auto at = std::lower_bound(overrides.begin(), overrides.end(), nameID,
            [](const auto& entry, ShaderTagID id) { return entry.first < id; });
        if (at != overrides.end() && at->first == nameID)
            at->second = valueID;
        else
            overrides.insert(at, {nameID, valueID});
    }
    // Passes keep their stored order, and repeated names are not merged.
    m_SharedData->disabledPasses.clear();
    for (const core::string& pass : passes)
        m_SharedData->disabledPasses.push_back(GetShaderTagID(pass));
}

// The order of calls is the stored format. TransferRead consumes the same sequence and
// TransferTypeTree describes it, so a field that is added, moved or removed here must change in
// both of those as well.
void Material::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    // Done before anything is written, so a material whose sheet was never built still stores its
    // shader's defaults.
    EnsureSavedDefaults();
    TransferPPtr(transfer, m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    // The two booleans can leave the stream off its alignment. The padding written here is skipped
    // by the matching call in TransferRead, and without the pair the queue would be read from the
    // wrong place.
    transfer.Align();
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    StoredTagMap tags;
    dynamic_array<core::string> passes(kMemTempAlloc);
    // Without a snapshot both lists stay empty but their counts are still written, as the reader
    // expects them.
    if (m_SharedData != nullptr)
    {
        // The snapshot sorts by id; going through this map orders the entries by the bytes of
        // their names instead.
        for (const auto& [name, value] : m_SharedData->tagOverrides)
            tags[GetShaderTagName(name)] = GetShaderTagName(value);
        for (ShaderTagID pass : m_SharedData->disabledPasses)
            passes.push_back(GetShaderTagName(pass));
    }
    transfer.WriteInt32(static_cast<int32_t>(tags.size()));
    for (const auto& [name, value] : tags)
    {
        transfer.Transfer(name, "first");
        transfer.Transfer(value, "second");
    }
    // Written by hand as a count and its strings, the form TransferRead takes back as one string
    // array. The order is that of the snapshot's list.
    transfer.WriteInt32(static_cast<int32_t>(passes.size()));
    for (const core::string& pass : passes)
        transfer.Transfer(pass, "data");
    transfer.Align();

    // The three maps follow one another as textures, floats and colours, each with its count
    // first. Nothing in the data marks where one ends, so the reader must use the same order.
    const auto texEnvs = m_SavedProperties.SortedTexEnvs();
    transfer.WriteInt32(static_cast<int32_t>(texEnvs.size()));
    for (auto entry : texEnvs)
    {
        WriteString(transfer, GetFastPropertyNameString(entry.first));
        TransferPPtr(transfer, entry.second.m_Texture, "m_Texture", "PPtr<Texture>");
        TransferVector2f(transfer, entry.second.m_Scale, "m_Scale");
        TransferVector2f(transfer, entry.second.m_Offset, "m_Offset");
    }
    const auto floats = m_SavedProperties.SortedFloats();
    transfer.WriteInt32(static_cast<int32_t>(floats.size()));
    for (auto entry : floats)
    {
        WriteString(transfer, GetFastPropertyNameString(entry.first));
        transfer.Transfer(entry.second, "second");
    }
    const auto colors = m_SavedProperties.SortedColors();
    transfer.WriteInt32(static_cast<int32_t>(colors.size()));
    for (auto entry : colors)
    {
        WriteString(transfer, GetFastPropertyNameString(entry.first));
        TransferColorRGBA(transfer, entry.second, "second");
    }
}

// Reads the sequence TransferWrite produces. An error does not end the method early: the remaining
// steps still run, so tags, passes and saved maps are left replaced or empty and do not keep
// values from before the read.
void Material::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferPPtr(transfer, m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    transfer.Align();
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    std::vector<std::pair<core::string, core::string>> tags;
    int32_t tagCount = 0;
    // The smallest entry is two empty strings, each just a 4-byte length, hence 8. A count of 1000
    // thus cannot stand for fewer than 8000 bytes.
    if (transfer.ReadInt32(tagCount) && CheckStoredCount(transfer, tagCount, 8))
    {
        for (int32_t i = 0; i < tagCount && !transfer.HadError(); ++i)
        {
            core::string name(kMemTempAlloc);
            core::string value(kMemTempAlloc);
            transfer.Transfer(name, "first");
            transfer.Transfer(value, "second");
            tags.emplace_back(name, value);
        }
    }
    else
    {
        transfer.MarkFailed();
    }
    // The first of equal stored keys stays.
    StoredTagMap firstOfEach;
    // Names differing only in letter case both survive this step, since the map compares bytes;
    // they meet later, when ApplyStoredTagsAndPasses looks up their shared id.
    for (const auto& [name, value] : tags)
        firstOfEach.emplace(name, value);
    tags.assign(firstOfEach.begin(), firstOfEach.end());
    dynamic_array<core::string> passes(kMemTempAlloc);
    transfer.Transfer(passes, "disabledShaderPasses");
    transfer.Align();
    // After an error the lists may be half read, so they are emptied and the snapshot ends up with
    // no overrides at all.
    if (transfer.HadError())
    {
        tags.clear();
        passes.clear();
    }
    ApplyStoredTagsAndPasses(tags, passes);

    // ReadSavedMap empties its map before reading, so this also discards old values when the
    // transfer has already failed.
    ReadSavedMap(transfer, m_SavedProperties.m_TexEnvs, [&transfer](OrvanTexEnv& env) {
        TransferPPtr(transfer, env.m_Texture, "m_Texture", "PPtr<Texture>");
        TransferVector2f(transfer, env.m_Scale, "m_Scale");
        TransferVector2f(transfer, env.m_Offset, "m_Offset");
    });
    ReadSavedMap(transfer, m_SavedProperties.m_Floats, [&transfer](float& value) { transfer.Transfer(value, "second"); });
    ReadSavedMap(transfer, m_SavedProperties.m_Colors, [&transfer](ColorRGBAf& value) { TransferColorRGBA(transfer, value, "second"); });
}

// Passes on the instance IDs found in the saved state: the shader and the texture of each saved
// entry. The snapshot's shader pointer and sheet are not touched here.
void Material::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_Shader, 0, nullptr);
    // Iterated by reference, so an ID changed by the transfer lands in the map and not in a copy.
    for (auto& entry : m_SavedProperties.m_TexEnvs)
        transfer.TransferReference(entry.second.m_Texture, 0, nullptr);
}

// Describes the layout with the same fields in the same order as TransferWrite, including the
// alignment after the booleans.
void Material::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.SetVersion(kMaterialLayoutVersion);
    TransferPPtr(transfer, m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    transfer.Align();
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    // There is no address to give, since the material has no string map of its own: the tags live
    // on the snapshot as ids.
    DescribeMap(transfer, "stringTagMap", nullptr, [&transfer]() { transfer.TransferStringField("second", nullptr, 0); });
    transfer.TransferContainer("disabledShaderPasses", "vector", nullptr, 0, [&transfer]() { transfer.TransferStringField("data", nullptr, 0); });
    DescribeSavedProperties(transfer, m_SavedProperties);
}

// Reads data whose stored layout may differ from the current one. Fields are asked for by name, so
// this method has no alignment calls and must allow for fields that are absent.
void Material::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    transfer.SetVersion(kMaterialLayoutVersion);
    TransferPPtr(transfer, m_Shader, "m_Shader", "PPtr<Shader>");
    // Data of version 3 has no such field and skips the read; from version 4 on the string is
    // read.
    if (!transfer.StoredVersionAtMost(kLastVersionWithoutKeywords))
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    std::vector<std::pair<core::string, core::string>> tags;
    // When the map is absent the list stays empty, and applying it below clears the snapshot's
    // overrides.
    if (transfer.BeginField("stringTagMap", "map", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        std::vector<std::pair<core::string, core::string>> stored;
        transfer_detail::ConvertingReadArray(
            transfer, 0, "pair", 0,
            [&stored](size_t n) {
                stored.assign(n, {core::string(kMemTempAlloc), core::string(kMemTempAlloc)});
                return true;
            },
            [&stored](int32_t i) -> void* { return &stored[static_cast<size_t>(i)]; },
            [&](int32_t i) {
                transfer.Transfer(stored[static_cast<size_t>(i)].first, "first");
                transfer.Transfer(stored[static_cast<size_t>(i)].second, "second");
            });
        transfer.EndField();
        // The same rule as in TransferRead, so both ways of loading settle duplicate names alike.
        StoredTagMap firstOfEach;
        for (const auto& [name, value] : stored)
            firstOfEach.emplace(name, value);
        tags.assign(firstOfEach.begin(), firstOfEach.end());
    }
    dynamic_array<core::string> passes(kMemTempAlloc);
    transfer.Transfer(passes, "disabledShaderPasses");
    ApplyStoredTagsAndPasses(tags, passes);

    // Nothing was opened in this case, so there is nothing to close. The saved maps keep what they
    // held, unlike the tags and passes above.
    if (transfer.BeginField("m_SavedProperties", "OrvanPropertySheet", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.SetVersion(kSavedPropertiesVersion);
    // Asked while the saved properties are open, so it tests their version and not the material's:
    // 2 or older means keys stored as records, 3 means plain strings.
    const bool nameRecords = transfer.StoredVersionAtMost(kLastVersionWithNameRecords);
    ConvertSavedMap(transfer, "m_TexEnvs", m_SavedProperties.m_TexEnvs, nameRecords, [&transfer](OrvanTexEnv& env) {
        // If the value is absent, the entry keeps its default texture, scale and offset, and its
        // key is still added to the map.
        if (transfer.BeginField("second", "OrvanTexEnv", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        TransferPPtr(transfer, env.m_Texture, "m_Texture", "PPtr<Texture>");
        TransferVector2f(transfer, env.m_Scale, "m_Scale");
        TransferVector2f(transfer, env.m_Offset, "m_Offset");
        transfer.EndField();
    });
    ConvertSavedMap(transfer, "m_Floats", m_SavedProperties.m_Floats, nameRecords, [&transfer](float& value) { transfer.Transfer(value, "second"); });
    ConvertSavedMap(transfer, "m_Colors", m_SavedProperties.m_Colors, nameRecords,
        [&transfer](ColorRGBAf& value) { TransferColorRGBA(transfer, value, "second"); });
    // Closes the field opened before the three maps; each map has already closed its own.
    transfer.EndField();
}
