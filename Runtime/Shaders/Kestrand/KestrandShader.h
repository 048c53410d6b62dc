#pragma once
// The run-time form of a shader: subshaders in priority order, each with the passes it draws
// with. After its build it has dropped what the device cannot run; the selection then picks the
// subshader that draws by default, the one for each render path, and the render queue.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/SerializedShaderDependency.h"

class KestrandShader;
class ShaderPropertySheet;
struct SerializedShader;

constexpr int kRenderPathCount = 6;
// Light-mode indices that feed a render path.
constexpr uint32_t kRenderPathLightModes = 0x14FE;

// The shader asset a runtime belongs to, as the runtime's messages and the build need it.
struct KestrandShaderOwner
{
    core::string name;
    int32_t instanceID = 0;
    // The unpacked program data of the running device's platform; null when there is none.
    const dynamic_array<uint8_t>* programData = nullptr;
};

// Finds other shaders by name for fallbacks, dependencies and use passes.
class KestrandShaderLookup
{
public:
    struct Result
    {
        bool found = false;
        // Null while the found shader has no runtime.
        KestrandShader* runtime = nullptr;
    };
    virtual ~KestrandShaderLookup() = default;
    virtual Result FindShaderForBuild(const core::string& name) = 0;
};

class SubShader
{
public:
    using TagMap = std::map<ShaderTagID, ShaderTagID>;

    SubShader() = default;
    // Shares the passes (one more reference each); the analysis results start cleared.
    SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Drops what the device cannot run; false when the subshader cannot draw.
    bool RemoveUnsupportedPasses(const char* shaderName);
    void AnalyzePasses(const KestrandShaderOwner* owner);
    // Passes whose names equal the given one, case-insensitively; each gains a reference.
    void CollectPassesByName(const core::string& passName, std::vector<Pass*>& out) const;
    // Appends a pass whose reference the subshader takes over.
    void AddPass(Pass* pass);
    void BuildLightModePassTable();

    std::vector<Pass*> passes;
    // Indexed by LightMode value id minus 1; -1 where no pass has that value.
    dynamic_array<int16_t> lightModePassTable{kMemDynamicArray};
    int32_t passCount = 0;
    TagMap tags;
    int32_t lod = 0;
    uint32_t renderPathMask = 0;
    bool fromFallback = false;
    bool hasForwardAddPass = false;
    bool forwardBaseOnlyDirectional = false;
    bool forwardAddSupportsShadows = false;
    bool hasLightingPasses = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t queue = -1;

private:
    void RemovePassAt(size_t index);
};

SubShader* CloneSubShader(const SubShader& subShader);

// Gives every pass of the subshaders a render-state entry for the key (a material's values).
void UpdateRenderStateCaches(const std::vector<SubShader*>& subShaders, int32_t key, const ShaderPropertySheet* material,
    const ShaderPropertySheet* context);

class KestrandShader
{
public:
    KestrandShader() = default;
    ~KestrandShader();
    KestrandShader(const KestrandShader&) = delete;
    KestrandShader& operator=(const KestrandShader&) = delete;

    void ResolveFallback(const SerializedShader& parsedForm, KestrandShaderLookup& lookup);
    void ResolveDependencies(const SerializedShader& parsedForm, KestrandShaderLookup& lookup);
    void RemoveUnsupportedSubShaders();
    void DeleteRemovedSubShaders();
    void SelectSubShaders(const KestrandShaderOwner* owner);

    // The tag's value id, 0 when absent.
    ShaderTagID GetTag(ShaderTagID name, bool activeOnly) const;
    int32_t GetSubShaderQueue(int subShaderIndex) const;
    // The default properties sheet; the runtime holds one reference.
    void SetDefaultProperties(ShaderPropertySheet* sheet);
    ShaderPropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }

    std::vector<SubShader*> subShaders;
    std::vector<SubShader*> removedSubShaders;
    int32_t renderPathSubShader[kRenderPathCount] = {-1, -1, -1, -1, -1, -1};
    int32_t activeSubShader = 0;
    int32_t renderQueue = 2000;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    // 0 no, 1 always, 2 while LOD fading.
    int32_t disableBatching = 0;
    bool hasLightingPasses = false;
    dynamic_array<int32_t> statePropertyNames{kMemDynamicArray};
    core::string name;
    core::string customEditorName;
    core::string fallbackName;
    std::vector<SerializedShaderDependency> dependencies;

private:
    ShaderPropertySheet* m_DefaultProperties = nullptr;
};

// False, leaving queue alone, for a text that names no queue. Sums past int32 saturate.
bool ParseRenderQueue(const core::string& text, int32_t& queue);
// Parses a "QUEUE" tag's value into queue, or logs "Shader %s uses undefined Queue: '%s'".
void ParseQueueTagOrLog(ShaderTagID value, const KestrandShaderOwner* owner, int32_t& queue);

// The maximum LOD that applies to shaders without their own.
int32_t GetGlobalMaximumLOD();
void ResetKestrandGlobalsOnce();
void ClearKestrandGlobalsOnceFlag();
// The render-pipeline name subshaders with a "RenderPipeline" tag must match; empty in this engine.
const core::string& GetCurrentRenderPipelineName();
