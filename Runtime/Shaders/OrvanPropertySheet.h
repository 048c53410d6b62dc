#pragma once
// The values a user chose for a material's properties, as they are saved: textures with their
// tiling and offset, floats and colours, each an ordered map from property name. Colours are kept
// exactly as set (gamma in linear projects too); only the built sheet converts them.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ShaderPropertySheet;

struct OrvanTexEnv
{
    Vector2f m_Scale{1, 1};
    Vector2f m_Offset{0, 0};
    // Instance ID; 0 for none.
    int32_t m_Texture = 0;
};

class OrvanPropertySheet
{
public:
    // Ordered by the signed handle index; a name occurs once per map.
    using TexEnvMap = std::map<FastPropertyName, OrvanTexEnv>;
    using FloatMap = std::map<FastPropertyName, float>;
    using ColorMap = std::map<FastPropertyName, ColorRGBAf>;

    // Adds what the shader's default sheet declares and the maps lack; true when anything was added.
    bool AddMissingDefaults(const ShaderPropertySheet& defaults);
    // Saved values whose names the sheet has with the same kind; textures resolve through the
    // material texture services.
    void ApplyTo(ShaderPropertySheet& sheet) const;
    // Entries of the other that these maps lack (floats, colours, then textures); nothing changes.
    void MergeMissingFrom(const OrvanPropertySheet& other);
    void Clear();

    // The entries sorted by name text (strcmp), as they are written.
    std::vector<std::pair<FastPropertyName, OrvanTexEnv>> SortedTexEnvs() const;
    std::vector<std::pair<FastPropertyName, float>> SortedFloats() const;
    std::vector<std::pair<FastPropertyName, ColorRGBAf>> SortedColors() const;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};
