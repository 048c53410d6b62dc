#pragma once
// Reading a linked GLSL program's uniforms and uniform blocks back into the engine's program
// parameter tables, decoding the cross-compiler's naming conventions on the way.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GlesApi;

// Where each reflected parameter came from, so that a relinked copy of the program can find the
// same uniforms again.
struct GlslUniformIndexMap
{
    std::vector<GLint> valueIndices;                        // per loose value parameter
    GLint builtinIndices[kBuiltinMatrixSlotCount] = {-1, -1, -1, -1, -1, -1};
    std::vector<GLint> samplerIndices;                      // in texture-unit order
};

struct GlslReflectionResult
{
    // Per loose value parameter (in the finalised order): sent as vec4 columns.
    std::vector<bool> vectorized;
    // The GL binding of each atomic-counter buffer, by buffer index.
    std::vector<GLint> atomicCounterBindings;
};

// Fills params from the linked program; non-built-in names are appended to names, and indexMap is
// filled when given. Rejected uniforms are reported and left out.
void ReflectGlslProgram(GlesApi& api, GLuint program, ProgramParameterSet& params, std::vector<int32_t>* names, GlslUniformIndexMap* indexMap,
    GlslReflectionResult& result);

// For a relinked copy of baseProgram: block bindings, the locations of the loose values and
// built-in matrices (outLocations, outBuiltins) and the sampler units.
void CopyVariantBindings(GlesApi& api, GLuint newProgram, GLuint baseProgram, const GlslUniformIndexMap& indexMap, std::vector<GLint>& outLocations,
    GLint outBuiltins[kBuiltinMatrixSlotCount]);
