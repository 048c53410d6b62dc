/*
 * Fills, merges and applies a material's saved value maps. Defaults and merged entries go in only
 * where a name is absent, so a value already in the maps wins over both. Applying runs the other
 * way: it writes just the names the built sheet has and leaves the maps untouched. The sorted
 * getters return copies whose order does not depend on handle numbers.
 */
#include "Runtime/Shaders/OrvanPropertySheet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Map order follows the handle index, so the entries are copied and sorted by text instead. strcmp
// compares bytes, which puts "_Zoom" before "_alpha" because 'Z' is 90 and 'a' is 97.
template<class TMap>
std::vector<std::pair<FastPropertyName, typename TMap::mapped_type>> SortedByName(const TMap& map)
{
    std::vector<std::pair<FastPropertyName, typename TMap::mapped_type>> entries(map.begin(), map.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::strcmp(GetFastPropertyNameString(a.first), GetFastPropertyNameString(b.first)) < 0;
    });
    return entries;
}
}

bool OrvanPropertySheet::AddMissingDefaults(const ShaderPropertySheet& defaults)
{
    bool added = false;
    // emplace leaves an existing entry alone and reports false for it. The |= always evaluates its
    // right side; with || the first insertion would stop all later ones.
    for (int i = defaults.GetSectionStart(kShaderPropFloat); i < defaults.GetSectionEnd(kShaderPropFloat); ++i)
        added |= m_Floats.emplace(defaults.GetName(i), defaults.GetFloat(i)).second;
    for (int i = defaults.GetSectionStart(kShaderPropVector); i < defaults.GetSectionEnd(kShaderPropVector); ++i)
    {
        // Auxiliary vectors stay out of the colour map; a texture's tiling and offset are read in
        // the texture loop below.
        if (IsShaderPropertyAuxiliary(defaults.GetDescriptor(i)))
            continue;
        const Vector4f v = defaults.GetVector(i);
        added |= m_Colors.emplace(defaults.GetName(i), ColorRGBAf(v.x, v.y, v.z, v.w)).second;
    }
    for (int i = defaults.GetSectionStart(kShaderPropTexture); i < defaults.GetSectionEnd(kShaderPropTexture); ++i)
    {
        const FastPropertyName name = defaults.GetName(i);
        if (m_TexEnvs.count(name) != 0)
            continue;
        OrvanTexEnv env;
        const int scaleOffset = defaults.GetTextureAuxiliaryPosition(i, TexturePropertyNames::kScaleOffset);
        // Without this auxiliary value the entry keeps scale 1, 1 and offset 0, 0. A stored (2, 2,
        // 0.5, 0) becomes scale 2, 2 and offset 0.5, 0. The texture ID stays 0 either way.
        if (scaleOffset >= 0)
        {
            Vector4f st;
            std::memcpy(&st, defaults.GetValuePointer(scaleOffset), sizeof(st));
            env.m_Scale = Vector2f(st.x, st.y);
            env.m_Offset = Vector2f(st.z, st.w);
        }
        m_TexEnvs.emplace(name, env);
        added = true;
    }
    return added;
}

void OrvanPropertySheet::ApplyTo(ShaderPropertySheet& sheet) const
{
    for (const auto& [name, value] : m_Floats)
    {
        // A value the sheet does not declare is skipped but stays in the map, so it still applies
        // to a later sheet that has the name.
        if (sheet.FindProperty(name, kShaderPropFloat) >= 0)
            sheet.SetFloat(name, value, kShaderPropertyNoFlags);
    }
    for (const auto& [name, color] : m_Colors)
    {
        if (sheet.FindProperty(name, kShaderPropVector) >= 0)
            sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), kShaderPropertyNoFlags);
    }
    const MaterialTextureServices& textures = GetMaterialTextureServices();
    for (const auto& [name, env] : m_TexEnvs)
    {
        if (PropertySheetFindValueOffset(sheet, name) < 0)
            continue;
        const TexturePropertyNames names(name);
        Texture* texture = ResolveMaterialTexture(env.m_Texture);
        if (textures.setSheetTextureAndScaleOffset != nullptr)
            textures.setSheetTextureAndScaleOffset(sheet, names, texture, env.m_Scale, env.m_Offset);
        else
            sheet.SetTextureAndScaleOffset(names, nullptr, env.m_Scale, env.m_Offset);
    }
}

void OrvanPropertySheet::MergeMissingFrom(const OrvanPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}

void OrvanPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

std::vector<std::pair<FastPropertyName, OrvanTexEnv>> OrvanPropertySheet::SortedTexEnvs() const
{
    return SortedByName(m_TexEnvs);
}

std::vector<std::pair<FastPropertyName, float>> OrvanPropertySheet::SortedFloats() const
{
    return SortedByName(m_Floats);
}

std::vector<std::pair<FastPropertyName, ColorRGBAf>> OrvanPropertySheet::SortedColors() const
{
    return SortedByName(m_Colors);
}
