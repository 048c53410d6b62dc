// The runtime shader: fallbacks and dependencies resolved at build, the subshader support check,
// and the choice of the subshaders that draw, with the render queue and the behaviour flags.
#include "Runtime/Shaders/Kestrand/KestrandShader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The LOD limit for shaders whose own maximumLOD is -1. INT32_MAX shuts out no subshader.
int32_t s_GlobalMaximumLOD = INT32_MAX;
bool s_GlobalsReset = false;

struct NamedQueue
{
    const char* name;
    int32_t value;
};
constexpr NamedQueue kNamedQueues[] = {
    {"BACKGROUND", 1000},
    {"GEOMETRY", 2000},
    {"ALPHATEST", 2450},
    {"TRANSPARENT", 3000},
    {"OVERLAY", 4000},
};

// Returns 0 for a missing tag, so callers use 0 to mean "not set".
ShaderTagID TagValueOf(const std::map<ShaderTagID, ShaderTagID>& tags, ShaderTagID name)
{
    const auto found = tags.find(name);
    return found != tags.end() ? found->second : 0;
}
}

int32_t GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

// Puts the global limit back once. Further calls do nothing until ClearKestrandGlobalsOnceFlag
// allows another reset.
void ResetKestrandGlobalsOnce()
{
    if (s_GlobalsReset)
        return;
    s_GlobalsReset = true;
    s_GlobalMaximumLOD = INT32_MAX;
}

void ClearKestrandGlobalsOnceFlag()
{
    s_GlobalsReset = false;
}

const core::string& GetCurrentRenderPipelineName()
{
    static const core::string name;
    return name;
}

// Reads a queue name with an optional offset, ignoring case: "Transparent+100" gives 3100 and
// "Geometry-5" gives 1995. On failure queue is left untouched, so the caller's default stands.
bool ParseRenderQueue(const core::string& text, int32_t& queue)
{
    std::string upper(text.c_str(), text.size());
    for (char& c : upper)
    {
        // Converts ASCII letters alone, so the result does not depend on the locale.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (const NamedQueue& named : kNamedQueues)
    {
        const size_t length = std::char_traits<char>::length(named.name);
        if (upper.size() < length || upper.compare(0, length, named.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = named.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // No digits after the name, as in "GeometryLate", means this name does not match. Text
        // after a number is ignored, so "Geometry+10x" still gives 2010.
        if (end == rest)
            continue;
        // Offsets past int32 saturate rather than wrap.
        const long long sum = static_cast<long long>(named.value) + std::clamp<long long>(offset, INT32_MIN, INT32_MAX);
        queue = static_cast<int32_t>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
        return true;
    }
    return false;
}

// An unknown queue is reported, but queue keeps the value it came in with; SelectSubShaders passes
// in the default of 2000.
void ParseQueueTagOrLog(ShaderTagID value, const KestrandShaderOwner* owner, int32_t& queue)
{
    const core::string text = GetShaderTagName(value);
    if (ParseRenderQueue(text, queue))
        return;
    const core::string message = core::string("Shader ") + (owner != nullptr ? owner->name : core::string("Unknown")) +
                                 " uses undefined Queue: '" + text + "'";
    ErrorStringObject(message.c_str(), owner != nullptr ? owner->instanceID : 0);
}

KestrandShader::~KestrandShader()
{
    // Passing null releases the sheet held so far. Both subshader lists are then deleted, since a
    // subshader moved to the removed list is still owned here.
    SetDefaultProperties(nullptr);
    for (SubShader* subShader : removedSubShaders)
        ORVAN_DELETE(subShader, kMemShader);
    for (SubShader* subShader : subShaders)
        ORVAN_DELETE(subShader, kMemShader);
}

// Takes over the caller's reference instead of adding one, and releases the sheet it replaces.
void KestrandShader::SetDefaultProperties(ShaderPropertySheet* sheet)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

// Appends copies of the fallback's subshaders behind this shader's own, so its own are preferred
// wherever the first match wins. A fallback that is missing or not built is logged and the build
// goes on.
void KestrandShader::ResolveFallback(const SerializedShader& parsedForm, KestrandShaderLookup& lookup)
{
    if (fallbackName.empty())
        return;
    const KestrandShaderLookup::Result found = lookup.FindShaderForBuild(fallbackName);
    if (!found.found)
    {
        printf_console("Shader '%s': fallback shader '%s' not found\n", parsedForm.name.c_str(), fallbackName.c_str());
        return;
    }
    // Excluding this shader also guarantees that the list read below is not the one being
    // extended.
    if (found.runtime == nullptr || found.runtime == this)
    {
        printf_console("Shader '%s': failed to set fallback shader '%s'\n", parsedForm.name.c_str(), fallbackName.c_str());
        return;
    }
    // The fallback resolved its own fallback when it was built, so chains flatten in order.
    const std::vector<SubShader*>& theirs = found.runtime->subShaders;
    subShaders.reserve(subShaders.size() + theirs.size());
    removedSubShaders.reserve(removedSubShaders.size() + theirs.size());
    for (const SubShader* subShader : theirs)
    {
        // The copies belong to this shader, which marks, checks and deletes them without touching
        // the fallback's own.
        SubShader* copy = CloneSubShader(*subShader);
        copy->fromFallback = true;
        subShaders.push_back(copy);
    }
}

void KestrandShader::ResolveDependencies(const SerializedShader& parsedForm, KestrandShaderLookup& lookup)
{
    for (const SerializedShaderDependency& dependency : dependencies)
    {
        // A missing dependency is logged and otherwise ignored. The lookup is made for each one,
        // found or not.
        if (!lookup.FindShaderForBuild(dependency.to).found)
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", parsedForm.name.c_str(), dependency.from.c_str(),
                dependency.to.c_str());
    }
    // Unsupported subshaders go first, so that the names collected below come just from passes
    // that can still draw.
    DeleteRemovedSubShaders();
    for (SubShader* subShader : subShaders)
    {
        for (Pass* pass : subShader->passes)
            pass->state.CollectStatePropertyNames(m_DefaultProperties, statePropertyNames);
    }
}

void KestrandShader::DeleteRemovedSubShaders()
{
    // This call moves subshaders to the removed list, so it has to come before that list is
    // deleted and cleared.
    RemoveUnsupportedSubShaders();
    for (SubShader* subShader : removedSubShaders)
        ORVAN_DELETE(subShader, kMemShader);
    removedSubShaders.clear();
}

void KestrandShader::RemoveUnsupportedSubShaders()
{
    // Walks backwards because erasing shifts the later entries down; the ones not yet visited keep
    // their index.
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(name.c_str()))
            continue;
        removedSubShaders.push_back(subShaders[i]);
        subShaders.erase(subShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Chooses the subshader for each render path and the active one, then takes the queue and flags
// from the active one's tags. It starts by resetting its results, so it can be run again after the
// LOD limit changes.
void KestrandShader::SelectSubShaders(const KestrandShaderOwner* owner)
{
    hasLightingPasses = false;
    for (SubShader* subShader : subShaders)
    {
        // Has to run before the choice below, which reads the pass count and the render path mask
        // of each subshader.
        subShader->AnalyzePasses(owner);
        hasLightingPasses = hasLightingPasses || subShader->hasLightingPasses;
    }
    const int32_t lodLimit = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    activeSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        renderPathSubShader[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            const SubShader& subShader = *subShaders[i];
            if (subShader.passCount < 1 || subShader.lod > lodLimit)
                continue;
            const auto pipeline = subShader.tags.find(gShaderTags.renderPipeline);
            if (pipeline != subShader.tags.end() && GetShaderTagName(pipeline->second) != GetCurrentRenderPipelineName())
                continue;
            // Set before the path test, so the active subshader is the first one that passes the
            // LOD and pipeline checks, even if it serves none of the paths.
            if (activeSubShader < 0)
                activeSubShader = static_cast<int32_t>(i);
            if ((subShader.renderPathMask >> path) & 1u)
            {
                renderPathSubShader[path] = static_cast<int32_t>(i);
                break;
            }
        }
    }
    // A later subshader serves a path only when no earlier path is served by an earlier one.
    for (int path = 2; path < kRenderPathCount; ++path)
    {
        // Paths 0 and 1 are never cleared. If path 0 uses subshader 0 and path 2 uses subshader 1,
        // path 2 is cleared; had both used subshader 1, it would stay. A path cleared here no
        // longer counts against the later ones.
        const int32_t entry = renderPathSubShader[path];
        if (entry == -1)
            continue;
        for (int earlier = 0; earlier < path; ++earlier)
        {
            if (renderPathSubShader[earlier] != -1 && renderPathSubShader[earlier] < entry)
            {
                renderPathSubShader[path] = -1;
                break;
            }
        }
    }
    // With no suitable subshader the first one supplies the tags. If the list is empty, the size
    // check below returns with the defaults.
    if (activeSubShader < 0)
        activeSubShader = 0;

    renderQueue = 2000;
    ignoreProjector = false;
    disableBatching = 0;
    if (static_cast<size_t>(activeSubShader) >= subShaders.size())
        return;
    const SubShader& active = *subShaders[static_cast<size_t>(activeSubShader)];
    const ShaderTagID queueTag = TagValueOf(active.tags, gShaderTags.queue);
    if (queueTag != 0)
        ParseQueueTagOrLog(queueTag, owner, renderQueue);
    // A missing tag reads as 0, so the second test stops it from matching while the value for
    // "true" is itself 0. The batching checks below guard against the same case.
    ignoreProjector = TagValueOf(active.tags, gShaderTags.ignoreProjector) == gShaderTags.trueValue && gShaderTags.trueValue != 0;
    const ShaderTagID batching = TagValueOf(active.tags, gShaderTags.disableBatching);
    if (batching != 0 && batching == gShaderTags.trueValue)
        disableBatching = 1;
    else if (batching != 0 && batching == gShaderTags.lodFading)
        disableBatching = 2;
}

// With activeOnly just the active subshader is asked. Otherwise the first subshader with a nonzero
// value answers, whether or not it is one that draws. 0 means the tag was not found.
ShaderTagID KestrandShader::GetTag(ShaderTagID tagName, bool activeOnly) const
{
    if (activeOnly)
    {
        if (activeSubShader < 0 || static_cast<size_t>(activeSubShader) >= subShaders.size())
            return 0;
        return TagValueOf(subShaders[static_cast<size_t>(activeSubShader)]->tags, tagName);
    }
    for (const SubShader* subShader : subShaders)
    {
        const ShaderTagID value = TagValueOf(subShader->tags, tagName);
        if (value != 0)
            return value;
    }
    return 0;
}

// A subshader queue of -1 means it has none of its own, and the shader's queue is used. An index
// out of range gets the same answer.
int32_t KestrandShader::GetSubShaderQueue(int subShaderIndex) const
{
    if (subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= subShaders.size())
        return renderQueue;
    const int32_t queue = subShaders[static_cast<size_t>(subShaderIndex)]->queue;
    return queue == -1 ? renderQueue : queue;
}
