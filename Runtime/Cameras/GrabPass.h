#pragma once
// Grab passes: a pass that draws nothing but copies the camera's current target into a texture
// bound under the pass's name ("_GrabTexture" when it names none), so later passes sample what was
// drawn before them. Grab textures are borrowed from the temporary pool for one camera render.
// Passes of one explicit name share one grab per render; the default name grabs every time.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Shaders/FastPropertyName.h"

class Camera;
class Pass;
struct ShaderPassContext;

FastPropertyName GetDefaultGrabTextureName();

RenderTextureDesc GetGrabTextureDescriptor(const Camera& camera);
// Null when the pool has no texture. A named texture already taken this render sets reused and is
// neither created nor grabbed again.
RenderTexture* GetGrabTexture(const Camera& camera, FastPropertyName name, bool isDefault, bool grabNow, bool& reused);

// Immediate application: grabs for the current camera and binds the texture in the context.
void GrabScreen(FastPropertyName name, ShaderPassContext& context);

enum GrabTextureRecordFlags : uint32_t
{
    kGrabRecordDefaultName = 1u << 0,
    kGrabRecordGrabbed = 1u << 1,
};

struct GrabTextureRecord
{
    RenderTexture* texture = nullptr;
    RenderSurfaceBase* surface = nullptr;
    RenderTextureDesc desc;
    RectInt rect{0, 0, 0, 0};
    uint32_t flags = 0;
};

// The grabs a render loop prepared ahead of drawing, by property name. Destroying it frees the
// records only; the textures go back with ReleaseGrabTextures.
class GrabPassTextureMap
{
public:
    const GrabTextureRecord* Find(FastPropertyName name) const;
    GrabTextureRecord* Find(FastPropertyName name);
    size_t Size() const { return m_Records.size(); }

private:
    friend bool RecordGrabPass(GrabPassTextureMap& map, const Pass& pass, const Camera& camera);
    std::map<int32_t, std::unique_ptr<GrabTextureRecord>> m_Records;
};

// True when the map holds a usable entry for the pass's name; the texture is bound in the shared
// pass context at once so draws prepared later see it.
bool RecordGrabPass(GrabPassTextureMap& map, const Pass& pass, const Camera& camera);
// Default-name records grab on every application, named ones once.
void BindRecordedGrabTexture(FastPropertyName name, ShaderPassContext& context, GrabPassTextureMap& map);

// After a camera has rendered: every grab texture back to the pool.
void ReleaseGrabTextures();
// After the pool destroyed its textures: forgets them without releasing.
void ResetGrabTextures();
