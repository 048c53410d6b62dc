#pragma once
// Turning one multi-stage GLSL text into the stage sources a GL program is linked from: the stage
// split, the instancing array size written into the text, and the vertex attribute names bound to
// locations in the engine's channel order.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GlesApi;

enum GlslStage : int
{
    kGlslStageVertex = 0,
    kGlslStageFragment,
    kGlslStageGeometry,
    kGlslStageHull,
    kGlslStageDomain,
    kGlslStageCount
};

struct GlslStageSources
{
    std::string text[kGlslStageCount];
};

// Vertex first, then fragment, geometry, hull and domain, each from what the previous left; the
// shared rest is put in front of every non-trivial stage, and every stage is trimmed.
GlslStageSources SplitGlslStages(const std::string& source);

// The instancing size macro name, exactly as long as the text written over it.
constexpr const char* kInstancingArraySizeName = "ORVAN_RUNTIME_INSTANCING_ARRAY_SIZE";
constexpr size_t kInstancingArraySizeNameLength = 35;

// Offsets of the third and later uses of the instancing size name (the first two are its own
// definition and must stay); `mentioned` tells whether the name appears at all.
std::vector<size_t> FindInstancingPatchPositions(const std::string& text, bool* mentioned);
// Writes the number, padded with spaces to the name's length, at every position; the text keeps its length.
void WriteInstancingArraySize(std::string& text, const std::vector<size_t>& positions, int arraySize);

// OR of the numbers written after each "Pelcor_ClipDistances_".
uint32_t ReadClipDistanceMask(const std::string& vertexText);

constexpr int kGlslAttributeNameCount = 30;
struct GlslAttributeName
{
    const char* name;
    int channel;
};
extern const GlslAttributeName kGlslAttributeNames[kGlslAttributeNameCount];

// Binds every attribute name the vertex text uses to the next location, in table order. Fails,
// with an error, when a name would reach maxAttributes.
bool BindGlslAttributes(GlesApi& api, GLuint program, const std::string& vertexText, int maxAttributes, uint32_t* channelMask);

// The fragment text for one compile attempt: the high-precision block forced on for the fallback
// attempt, and dynamic indexing switched on where the GPU has high-precision fragments.
std::string PatchFragmentSource(const std::string& text, bool highPrecisionFallback, bool hasHighPrecisionFragment);
