#pragma once
// Camera stacks: runs of consecutive cameras that draw to the same place render as one unit. A
// stack decides once where its cameras draw (its target type) and owns the built-in temporary
// render textures the render paths ask for while it renders; they go back to the pool when it
// ends. Main thread only.
//
//     FindCameraStacks(cameras, stacks);
//     BeginCameraStack(state, stacks[i], i == 0);   // per camera: state.currentCamera = id
//     EndCameraStack(state);
//     ReleaseStackTemporaries(state);
#include <cstdint>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraTargetKey.h"
#include "Runtime/Core/DynamicArray.h"

class Camera;
class RenderTexture;

inline constexpr int kBuiltinTemporaryKindCount = 20;
// Kind 1 is the active render texture: answered, never stored.
inline constexpr int kBuiltinTemporaryActiveTexture = 1;

enum CameraStackTargetType : int32_t
{
    kStackTargetIntermediate = 0,
    kStackTargetTexture = 1,
    kStackTargetBackBuffer = 2,
};

struct CameraStackRenderingState
{
    RenderTexture* temporaries[kBuiltinTemporaryKindCount] = {};
    RenderTexture* intermediate = nullptr;
    int32_t targetType = kStackTargetBackBuffer;
    int32_t currentCamera = 0;
    int32_t firstCamera = 0;
    int32_t lastCamera = 0;
    CameraTargetKey key;
    // The key's texture by instance ID, so a texture destroyed while the stack renders is not reached.
    int32_t keyTargetTextureID = 0;
    CameraStackFlags flags;
    bool firstStack = false;
};

CameraTargetKey ComputeCameraTargetKey(const Camera& camera);
CameraStackFlags ComputeCameraStackFlags(const Camera& camera);
// The quality level's "antiAliasing" clamped to 1..8 on a device with multisampling, else 1.
int32_t GetQualityMSAASampleCount();

// Groups the active, enabled cameras of the list (in order) by consecutive equal keys.
void FindCameraStacks(const dynamic_array<int32_t>& cameras, dynamic_array<CameraStack>& stacks);
// Where a non-stereo stack's cameras draw.
int32_t ComputeStackTargetType(const CameraTargetKey& key, const CameraStackFlags& flags);

void BeginCameraStack(CameraStackRenderingState& state, const CameraStack& stack, bool firstStack);
// Type 1 the key's texture, type 2 none (the back buffer), else the stack's intermediate texture,
// made on first request.
RenderTexture* GetStackRenderTarget(CameraStackRenderingState& state);
RenderTexture* GetStackTarget(CameraStackRenderingState& state, bool intermediateWanted);
RenderTexture* GetStackFinalTarget(const CameraStackRenderingState& state);
bool IsLastCameraInStack(const CameraStackRenderingState& state);
// A first camera that keeps what is there (clear flags 3 or 4) over an intermediate texture.
bool NeedsTargetCopyBeforeFirstCamera(const CameraStackRenderingState& state, uint32_t currentCameraClearFlags);
// The kind's temporary, requested from the pool once per stack; kinds outside 0-19 are refused
// with an error (null).
RenderTexture* GetBuiltinTemporaryTexture(CameraStackRenderingState& state, int32_t kind, int32_t width, int32_t height, int32_t depthFormat,
    int32_t colorFormat, int32_t readWrite, uint32_t flags, int32_t samples);
RenderTexture* PeekBuiltinTemporaryTexture(const CameraStackRenderingState& state, int32_t kind);
void EndCameraStack(CameraStackRenderingState& state);
void ReleaseStackTemporaries(CameraStackRenderingState& state);

// The state of the stack being rendered, null between stacks.
CameraStackRenderingState* GetCurrentCameraStackState();

// A camera rendered on its own is a one-camera stack for the scope's life: the scope's state is
// the current one and the camera draws where that stack says; at the end the temporaries go back
// to the pool and the camera and state that were current before come back.
class CameraStackScope
{
public:
    explicit CameraStackScope(Camera& camera);
    ~CameraStackScope();
    CameraStackScope(const CameraStackScope&) = delete;
    CameraStackScope& operator=(const CameraStackScope&) = delete;

    CameraStackRenderingState& GetState() { return m_State; }

private:
    CameraStackRenderingState m_State;
    CameraStackRenderingState* m_PreviousState = nullptr;
    int32_t m_PreviousCamera = 0;
};

// The image-filter runner's part for empty lists: after opaque objects the camera keeps drawing
// into its stack's target; at the end of the stack's last camera an intermediate texture is
// copied to the final target (a texture at the current camera's pixel rectangle). Returns the
// target the camera draws into afterwards.
RenderTexture* RunStackImageFilters(RenderTexture* currentTarget, bool afterOpaque);
// The camera loops group their cameras into stacks and render each through one state.
void InstallCameraStackLoopServices();
