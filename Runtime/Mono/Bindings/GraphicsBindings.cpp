/*
 * Carries managed immediate-mode drawing, blits, render target changes and GUI texture drawing
 * over to the graphics device. One static record holds the saved matrices and the channels of the
 * last pass set up, which GL_Begin reads, so a pass must be set before drawing begins. Push copies
 * the current matrices of the device onto the stacks, and pop loads the tops back into it. Most
 * calls quietly do nothing without a device or pass context, though argument checks that come
 * earlier still raise.
 */
#include "Runtime/Mono/Bindings/GraphicsBindings.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/TextureDataBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/GUIElements.h"
#include "Runtime/RenderPaths/GUITexture.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The matrix kinds that are saved for each eye. Stacks are indexed by position and the device by
// kind, so kind 4 sits at index 2.
constexpr int kStereoKinds[3] = {0, 1, 4};

// The world, view and projection stacks are pushed and popped as one, which lets the depth of the
// world stack stand for all three.
struct GLMatrixStacks
{
    MatrixStack world;
    MatrixStack view;
    MatrixStack projection;
    // By eye, then by the position of the kind in kStereoKinds.
    MatrixStack stereo[2][3];
    int32_t immediateChannels = 0;
    // The shader of the material whose pass set the channels up; 0 when no material did.
    int32_t immediateShaderID = 0;
};

// Built on first use and shared by all callers, with no lock around later access.
GLMatrixStacks& GetGLStacks()
{
    static GLMatrixStacks stacks;
    return stacks;
}

bool IsStereoOn(const GfxDevice& device)
{
    return device.GetSinglePassStereoMode() != 0;
}

// Null also comes back for a wrapper around something that is not a texture, so callers have to
// pass a null on or handle it.
Texture* TextureOrNull(ScriptingObjectRef wrapper)
{
    return dynamic_cast<Texture*>(GetCachedPtr(wrapper));
}

RenderTexture* RenderTextureOrNull(ScriptingObjectRef wrapper)
{
    return dynamic_cast<RenderTexture*>(GetCachedPtr(wrapper));
}

// A 2D-array source is blitted over all its slices.
int32_t BlitSliceFor(const Texture* source)
{
    // -1 asks for all slices and 0 for the first; a null source gives 0.
    return source != nullptr && source->GetDimension() == kTexDim2DArray ? -1 : 0;
}

void RaiseRenderTargetError(const char* message)
{
    RaiseManagedException(CreateArgumentException("%s", message));
}
}

// Shader ID 0 records that no material set the channels, which turns off the liveness check in
// GetImmediatePassChannels.
void SetImmediatePassChannels(int32_t channels)
{
    SetLastSetPassState(0, channels);
}

// Both values are written together, since the channels are valid only as long as this shader
// lives.
void SetLastSetPassState(int32_t shaderInstanceID, int32_t passState)
{
    GetGLStacks().immediateShaderID = shaderInstanceID;
    GetGLStacks().immediateChannels = passState;
}

int32_t GetImmediatePassChannels()
{
    // A pass of a shader destroyed since has nothing left to draw with.
    const GLMatrixStacks& stacks = GetGLStacks();
    // ID 0 skips the lookup. For a destroyed shader the result is -1, which GL_Begin passes to the
    // device as 0xFFFFFFFF.
    if (stacks.immediateShaderID != 0 && FindLiveObject(stacks.immediateShaderID) == nullptr)
        return -1;
    return stacks.immediateChannels;
}

MatrixStack& GetGLWorldMatrixStack() { return GetGLStacks().world; }
MatrixStack& GetGLViewMatrixStack() { return GetGLStacks().view; }
MatrixStack& GetGLProjectionMatrixStack() { return GetGLStacks().projection; }

// Replaces the whole record, so the remembered channels and shader go back to 0 along with the
// matrices.
void ResetGLMatrixStacks()
{
    GetGLStacks() = GLMatrixStacks();
}

// Saves what the device currently uses, not the old tops of the stacks, so matrices loaded since
// the last push are kept.
void GL_PushMatrix()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    GLMatrixStacks& stacks = GetGLStacks();
    // The stacks move together, so a full world stack reports for all of them, once.
    const int32_t depth = stacks.world.GetDepth();
    stacks.world.Push(device->QueryWorldMatrix());
    // An unchanged depth means the push was refused. Returning here keeps the other stacks level
    // with the world stack.
    if (stacks.world.GetDepth() == depth)
        return;
    stacks.view.Push(device->QueryViewMatrix());
    stacks.projection.Push(device->QueryProjectionMatrix());
    if (!IsStereoOn(*device))
        return;
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k)
        {
            Matrix4x4f matrix;
            device->FetchStereoMatrix(eye, kStereoKinds[k], matrix);
            stacks.stereo[eye][k].Push(matrix);
        }
}

// Loads the new tops into the device. At depth 2 one entry goes and the bottom one is loaded; at
// depth 1 nothing is removed and the bottom one is loaded again.
void GL_PopMatrix()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    GLMatrixStacks& stacks = GetGLStacks();
    // A refused pop still applies the top that is left; the stacks move together, so only the
    // world stack reports an empty one.
    const bool popped = stacks.world.GetDepth() > 1;
    // Called even when it will be refused, because this call is what reports the empty stack.
    stacks.world.Pop();
    if (popped)
    {
        stacks.view.Pop();
        stacks.projection.Pop();
    }
    device->LoadProjectionMatrix(stacks.projection.GetTop());
    device->LoadViewMatrix(stacks.view.GetTop());
    device->LoadWorldMatrix(stacks.world.GetTop());
    if (!IsStereoOn(*device))
        return;
    for (int eye = 0; eye < 2; ++eye)
        for (int k = 0; k < 3; ++k)
        {
            // Follows the world stack, so a refused pop removes no stereo entry but still sets the
            // tops again.
            if (popped)
                stacks.stereo[eye][k].Pop();
            device->SetStereoMatrix(eye, kStereoKinds[k], stacks.stereo[eye][k].GetTop());
        }
}

// Makes x and y from 0 to 1 span the viewport. The world matrix and the saved stacks are not
// touched, so a caller who wants the old matrices back pushes first and pops afterwards.
void GL_LoadOrtho()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device->LoadProjectionMatrix(projection);
    device->LoadViewMatrix(identity);
    if (!IsStereoOn(*device))
        return;
    for (int eye = 0; eye < 2; ++eye)
    {
        // Takes the projection as the device reports it after the load above, so this has to come
        // after LoadProjectionMatrix. The other two kinds get the identity.
        device->SetStereoMatrix(eye, 0, device->QueryProjectionMatrix());
        device->SetStereoMatrix(eye, 1, identity);
        device->SetStereoMatrix(eye, 4, identity);
    }
}

void GL_Begin(int32_t mode)
{
    GfxPrimitiveType primitive;
    switch (mode)
    {
        case 1: primitive = kPrimitiveLines; break;
        case 2: primitive = kPrimitiveLineStrip; break;
        case 4: primitive = kPrimitiveTriangles; break;
        case 5: primitive = kPrimitiveTriangleStrip; break;
        case 7: primitive = kPrimitiveQuads; break;
        // Other numbers, such as 0, 3 or 6, raise. That does not return, so primitive is set
        // whenever the code goes on.
        default: RaiseManagedException(CreateArgumentException("Invalid mode for GL.Begin: %i", mode));
    }
    // The channels are read now, so a pass set up after this call has no effect on the primitive
    // already begun.
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ImmBegin(primitive, uint32_t(GetImmediatePassChannels()));
}

void GL_End()
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ImmEnd();
}

// Goes straight to the device and belongs between GL_Begin and GL_End.
void GL_Vertex3(float x, float y, float z)
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ImmVertex(x, y, z);
}

// Sets the same coordinate for all texture units at once.
void GL_TexCoord3(float x, float y, float z)
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ImmTexCoordAllUnits(x, y, z);
}

void Graphics_Blit2(ScriptingObjectRef source, ScriptingObjectRef dest)
{
    ShaderPassContext* context = GetSharedPassContext();
    if (context == nullptr)
        return;
    Texture* texture = TextureOrNull(source);
    // Scale 1 and offset 0 take the whole source unchanged.
    BlitTexture(*context, texture, RenderTextureOrNull(dest), BlitSliceFor(texture), Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
}

void Graphics_Internal_BlitMaterial(ScriptingObjectRef source, ScriptingObjectRef dest, ScriptingObjectRef material, int32_t pass, bool setRenderTarget)
{
    // Checked before the context, so a missing material is noticed even when there is nothing to
    // draw with.
    Material* blitMaterial = RequireEngineObjectArgument<Material>(material, "mat");
    ShaderPassContext* context = GetSharedPassContext();
    if (context == nullptr)
        return;
    Texture* texture = TextureOrNull(source);
    // The bind flag is set only on request; otherwise the flags are 0.
    BlitWithMaterial(*context, texture, RenderTextureOrNull(dest), BlitSliceFor(texture), *blitMaterial, pass, setRenderTarget ? kBlitBindTarget : 0u, -1,
        Vector2f(1, 1), Vector2f(0, 0));
}

// Works in three steps: check the buffers, move them with their load and store actions into a
// setup, and activate it. The checks in the first loop raise before any surface has been changed.
void SetScriptRenderTargets(int32_t count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth, int32_t mip, int32_t face,
    int32_t depthSlice)
{
    if (count <= 0)
        RaiseRenderTargetError("Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.");
    if (depth.surface == nullptr)
        RaiseRenderTargetError("Graphics.SetRenderTarget called with bad depth RenderBuffer.");
    // Buffers beyond the supported number are dropped without an error and are not checked either.
    const int32_t used = std::min(count, int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < used; ++i)
    {
        if (colors[i].surface == nullptr)
            RaiseRenderTargetError("Graphics.SetRenderTarget called with bad color RenderBuffer.");
        // The first buffer was checked for a surface at i = 0.
        const uint8_t d = colors[i].surface->backBuffer;
        // All colors and the depth must come from the same side, screen or render texture. With
        // screen colors (d not 0) and a render texture depth, the first of the two messages below
        // is raised.
        if (colors[0].surface->backBuffer != d)
            RaiseRenderTargetError("Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers.");
        if (depth.surface->backBuffer != d)
            RaiseRenderTargetError(d != 0 ? "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture"
                                          : "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture");
    }

    RenderTargetSetup setup;
    for (int32_t i = 0; i < used; ++i)
    {
        RenderSurfaceBase* surface = colors[i].surface;
        setup.color[i] = surface;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // The actions count for one activation only: they move into the setup and the surface goes
        // back to 0, so they don't carry over to the next call.
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    setup.depth = depth.surface;
    setup.depthLoadAction = depth.surface->loadAction;
    setup.depthStoreAction = depth.surface->storeAction;
    depth.surface->loadAction = 0;
    depth.surface->storeAction = 0;
    // Tests the copies in the setup, because the fields of the surfaces are already 0 at this
    // point.
    for (int32_t i = 0; i < used; ++i)
        if (IsMemorylessSurface(*setup.color[i]) && (setup.colorLoadAction[i] == kLoadActionLoad || setup.colorStoreAction[i] == kStoreActionStore))
            RaiseManagedException(CreateArgumentException("Memoryless color RenderBuffer with index %d can't be used with load/store action.", int(i)));
    if (IsMemorylessSurface(*setup.depth) && (setup.depthLoadAction == kLoadActionLoad || setup.depthStoreAction == kStoreActionStore))
        RaiseRenderTargetError("Memoryless depth RenderBuffer can't be used with load/store action.");

    setup.colorCount = used;
    setup.mipLevel = mip;
    setup.cubeFace = face;
    setup.depthSlice = depthSlice;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // Without a device the arguments have still been checked and the actions used up.
    if (device == nullptr)
        return;
    ActivateRenderTargetSetup(*device, setup);
}

// Unpacks the managed array and the depth pointer. A null array raises here, while an empty one
// goes on and is refused by the count check in SetScriptRenderTargets.
void Graphics_Internal_SetMRTSimple_Injected(ScriptingObjectRef colorArray, const void* depthBuffer, int32_t mip, int32_t face, int32_t depthSlice)
{
    ScriptingArrayPtr colorBuffers = reinterpret_cast<ScriptingArrayPtr>(colorArray);
    if (colorBuffers == nullptr)
        RaiseManagedException(CreateArgumentNullException("color"));
    const size_t length = GetScriptingArrayLength(colorBuffers);
    // An empty array has no element 0 whose address could be taken.
    const ScriptingRenderBuffer* colors =
        length != 0 ? static_cast<const ScriptingRenderBuffer*>(ScriptingArrayElementAddress(colorBuffers, 0, sizeof(ScriptingRenderBuffer))) : nullptr;
    // Stands in for a null depth pointer; its null surface leads to the bad depth error.
    const ScriptingRenderBuffer noDepth{0, 0, nullptr};
    // Clamped before the cast, since a length such as 0x80000000 would turn negative and be
    // reported as empty.
    SetScriptRenderTargets(int32_t(std::min<size_t>(length, 0x7fffffff)), colors,
        depthBuffer != nullptr ? *static_cast<const ScriptingRenderBuffer*>(depthBuffer) : noDepth, mip, face, depthSlice);
}

// The managed Internal_DrawTextureArguments as it lies in memory.
struct ScriptingDrawTextureArguments
{
    // Order and sizes must follow the managed struct, because the memory is read in place through
    // a cast.
    Rectf screenRect;
    Rectf sourceRect;
    int32_t leftBorder, rightBorder, topBorder, bottomBorder;
    ColorRGBAf color;
    Vector4f borderWidths;
    Vector4f cornerRadii;
    int32_t pass;
    int32_t padding;
    ScriptingObjectRef texture;
    ScriptingObjectRef material;
};
// The six 16-byte groups, the pass and the padding make 96 + 4 + 4 = 104 bytes; two 8-byte
// references then bring the size to 120. The build fails where references are not 8 bytes.
static_assert(sizeof(ScriptingDrawTextureArguments) == 120 && offsetof(ScriptingDrawTextureArguments, texture) == 104);

// Copies field by field, since the native record holds object pointers where the managed one holds
// wrappers.
void Graphics_Internal_DrawTexture(void* arguments)
{
    auto* managed = static_cast<ScriptingDrawTextureArguments*>(arguments);
    DrawTextureArguments native;
    native.screenRect = managed->screenRect;
    native.sourceRect = managed->sourceRect;
    native.leftBorder = managed->leftBorder;
    native.rightBorder = managed->rightBorder;
    native.topBorder = managed->topBorder;
    native.bottomBorder = managed->bottomBorder;
    native.color = managed->color;
    native.borderWidths = managed->borderWidths;
    native.cornerRadii = managed->cornerRadii;
    native.pass = managed->pass;
    // A missing or wrongly typed texture or material becomes null and is left to DrawTexture.
    native.texture = TextureOrNull(managed->texture);
    native.material = dynamic_cast<Material*>(GetCachedPtr(managed->material));
    DrawTexture(native);
    // The record goes back as the engine left it, its objects as their wrappers.
    managed->screenRect = native.screenRect;
    managed->sourceRect = native.sourceRect;
    managed->leftBorder = native.leftBorder;
    managed->rightBorder = native.rightBorder;
    managed->topBorder = native.topBorder;
    managed->bottomBorder = native.bottomBorder;
    managed->color = native.color;
    managed->borderWidths = native.borderWidths;
    managed->cornerRadii = native.cornerRadii;
    managed->pass = native.pass;
    managed->texture = WrapperOrNull(native.texture);
    managed->material = WrapperOrNull(native.material);
}

// The element of the layer's camera under the screen position (truncated to whole pixels), wrapped.
ScriptingObjectRef GUILayer_HitTest_Injected(ScriptingObjectRef self, const void* screenPosition)
{
    GUILayer* layer = RequireEngineObject<GUILayer>(self);
    const Vector2f position = ReadValueArg<Vector2f>(screenPosition);
    // The casts cut towards zero, so 10.9 becomes 10 and -0.5 becomes 0.
    return WrapperOrNull(GUILayerHitTest(*layer, int(position.x), int(position.y)));
}

// Also registers the texture data calls, so whoever runs this need not register them separately.
void RegisterGraphicsBindings()
{
    RegisterInternalCall("OrvanEngine.GL::PushMatrix", &GL_PushMatrix);
    RegisterInternalCall("OrvanEngine.GL::PopMatrix", &GL_PopMatrix);
    RegisterInternalCall("OrvanEngine.GL::LoadOrtho", &GL_LoadOrtho);
    RegisterInternalCall("OrvanEngine.GL::Begin", &GL_Begin);
    RegisterInternalCall("OrvanEngine.GL::End", &GL_End);
    RegisterInternalCall("OrvanEngine.GL::Vertex3", &GL_Vertex3);
    RegisterInternalCall("OrvanEngine.GL::TexCoord3", &GL_TexCoord3);
    RegisterInternalCall("OrvanEngine.Graphics::Blit2", &Graphics_Blit2);
    RegisterInternalCall("OrvanEngine.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial);
    RegisterInternalCall("OrvanEngine.Graphics::Internal_SetMRTSimple_Injected", &Graphics_Internal_SetMRTSimple_Injected);
    RegisterInternalCall("OrvanEngine.Graphics::Internal_DrawTexture", &Graphics_Internal_DrawTexture);
    RegisterInternalCall("OrvanEngine.GUILayer::HitTest_Injected", &GUILayer_HitTest_Injected);
    RegisterTextureDataBindings();
}
