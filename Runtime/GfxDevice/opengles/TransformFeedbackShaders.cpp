// The generated GLSL of transform-feedback skinning.
#include <string>

#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"

// Builds the vertex and fragment shader text for GPU skinning, and a key packed from a variant's
// settings. The vertex source is assembled in order: version and constants, inputs, outputs, bone
// storage with its GET_MATRIX macro, blending, then the transformed outputs. The macro hides where
// the bones are kept, so the blending text is the same for uniforms, a uniform block or a texture.
// The fragment shader just writes white.
std::string MakeSkinningFragmentShaderSource(GlesContextLevel level)
{
    const bool es = IsGlesESLevel(level);
    std::string text = "#version ";
    text += es ? "300 es" : "150";
    text += "\n\n";
    // GLSL ES gives fragment shaders no default float precision, so outcol would not compile
    // without this.
    if (es)
        text += "precision lowp float;\n";
    text += "out vec4 outcol;\n";
    text += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    return text;
}

// Flags sit below bit 16, bones per vertex start at 16, the method at 19 and the capacity at 25.
// The parts are added, so they stay separate only while channelFlags is under 65536,
// bonesPerVertex under 8 and methodKind under 64. Each cast comes before its shift because a
// capacity of 64 already reaches bit 31.
uint64_t MakeSkinningProgramKey(int bonesPerVertex, uint32_t channelFlags, int boneCapacity, int methodKind)
{
    return (static_cast<uint64_t>(bonesPerVertex) << 16) + channelFlags + (static_cast<uint64_t>(boneCapacity) << 25) +
           (static_cast<uint64_t>(methodKind) << 19);
}

namespace
{
void AppendInput(std::string& text, int location, const char* declaration)
{
    text += "layout(location=";
    text += std::to_string(location);
    text += declaration;
}

void AppendBoneStorage(std::string& text, int methodKind)
{
    if (methodKind == kTFMethodUniformBuffer)
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (methodKind == kTFMethodTexture)
        text += "uniform sampler2D bones;\n";
    else
        text += "uniform vec4 bones[max_bone_count*3];\n";
    text += "#define GET_MATRIX(idx) ";
    if (methodKind == kTFMethodUniformBuffer)
        text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (methodKind == kTFMethodTexture)
    {
        text += "mat4(";
        // Each bone is a row of three texels, sampled near 1/6, 1/2 and 5/6 across. Half a texel
        // moves the lookup to the row's centre: bone 2 of 4 reads at 0.5 + 0.125 = 0.625.
        text += "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        text += "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        text += "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    }
    else
        text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
}

void AppendBlending(std::string& text, int bonesPerVertex)
{
    if (bonesPerVertex == 2)
    {
        // Dividing by the sum allows pairs that don't add up to 1: weights 0.6 and 0.2 become 0.75
        // and 0.25. The four-bone branch uses its weights as given.
        text += " vec2 normWeights = in_boneWeights / (in_boneWeights.x + in_boneWeights.y);\n";
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * normWeights.x;\n";
        text += "\tif(normWeights.y > 0.0)\n";
        text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * normWeights.y;\n";
    }
    else if (bonesPerVertex == 4)
    {
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights.x;\n";
        for (const char* component : {"y", "z", "w"})
        {
            text += "\tif(in_boneWeights." + std::string(component) + " > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices." + std::string(component) + ") * in_boneWeights." + component + ";\n";
        }
    }
    else
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
}
}

std::string MakeSkinningVertexShaderSource(GlesContextLevel level, int boneCapacity, int bonesPerVertex, uint32_t channelFlags, int methodKind)
{
    const bool es = IsGlesESLevel(level);
    const bool normals = (channelFlags & kGpuSkinningNormals) != 0;
    const bool tangents = (channelFlags & kGpuSkinningTangents) != 0;
    const char* constPrecision = es ? " highp " : " ";

    std::string text = "#version ";
    text += es ? "300 es\n" : "150\n";
    text += "\n";
    // GLSL 1.50 has no layout(location) on vertex inputs by itself, and the directive must come
    // before any declaration.
    if (!es)
        text += "#extension GL_ARB_explicit_attrib_location : enable\n";
    text += "const int max_bone_count = " + std::to_string(boneCapacity) + ";\nconst";
    text += constPrecision;
    text += "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst";
    text += constPrecision;
    text += "float half_texel = 0.5 * max_bone_count_inv; \n";
    AppendInput(text, 0, ") in vec3 in_vertex;\n");
    if (normals)
        AppendInput(text, 1, ") in vec3 in_normal;\n");

    // Locations follow the channel order the streams are bound in: position, normal, tangent,
    // bone indices, bone weights.
    const int tangentLocation = normals ? 2 : 1;
    // With tangents but no normals, the tangent takes location 1, bone indices 2 and weights 3;
    // with neither, the indices take 1.
    const int boneLocation = tangentLocation + (tangents ? 1 : 0);
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        const char* vector = bonesPerVertex == 2 ? "vec2" : "vec4";
        AppendInput(text, boneLocation, (std::string(") in ") + vector + " in_boneIndices;\n").c_str());
        AppendInput(text, boneLocation + 1, bonesPerVertex == 2 ? ") in vec2 in_boneWeights;\n" : ") in vec4 in_boneWeights;\n");
    }
    else
        AppendInput(text, boneLocation, es ? ") in highp float in_boneIndices;\n" : ") in float in_boneIndices;\n");
    if (tangents)
        AppendInput(text, tangentLocation, ") in vec4 in_tangent;\n");

    text += "out vec3 out_pos;\n";
    if (normals)
        text += "out vec3 out_normal;\n";
    if (tangents)
        text += "out vec4 out_tangent;\n";
    text += "\n";

    AppendBoneStorage(text, methodKind);
    AppendBlending(text, bonesPerVertex);

    // The vector stands on the left because each bone's three rows were loaded as matrix columns,
    // making every output component a dot product with one row.
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (normals)
        text += "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    if (tangents)
        text += "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n";
    text += "}\n";
    return text;
}
