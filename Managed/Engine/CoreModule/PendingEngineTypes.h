// Engine types and by-name entry points that the native side resolves when the scripting domain loads and that
// have no managed API of their own beyond their names; the keep-alive methods do nothing by design.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/ComputeShader.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/CullingGroup.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/ManagedStreamHelpers.h"
#include "Managed/Engine/CoreModule/MemoryProfiler.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/PlayerConnection.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/RenderPipelineHooks.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SpriteAtlases.h"
#include "Managed/Engine/CoreModule/ReflectionProbe.h"
#include "Managed/Engine/CoreModule/RuntimeReflectionSystems.h"
#include "Managed/Engine/CoreModule/SendMouseEvents.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Runtime.h"


namespace Managed::OrvanEngine {

class AssemblyIsEditorAssembly final : public System::Attribute {
    ZORBEL_CLASS(AssemblyIsEditorAssembly, System::Attribute)
};

class ContextMenu final : public System::Attribute {
    ZORBEL_CLASS(ContextMenu, System::Attribute)
};

class ExtensionOfNativeClassAttribute final : public System::Attribute {
    ZORBEL_CLASS(ExtensionOfNativeClassAttribute, System::Attribute)
};

class PreferBinarySerialization final : public System::Attribute {
    ZORBEL_CLASS(PreferBinarySerialization, System::Attribute)
};

class FailedToLoadScriptObject : public Object {
    ZORBEL_CLASS(FailedToLoadScriptObject, Object)
};

class LowerResBlitTexture : public Object {
    ZORBEL_CLASS(LowerResBlitTexture, Object)
    // A keep-alive the native side lists by name: it has nothing to do.
    static void LowerResBlitTextureDontStripMe() {}
};

// A renderer, so scripts reach its materials through the common renderer members.
class MeshRenderer : public Renderer {
    ZORBEL_CLASS(MeshRenderer, Renderer)
    // A keep-alive the native side lists by name: it has nothing to do.
    static void DontStripMeshRenderer() {}
};

class PreloadData : public Object {
    ZORBEL_CLASS(PreloadData, Object)
    // A keep-alive the native side lists by name: it has nothing to do.
    static void PreloadDataDontStripMe() {}
};

class ResourceRequest : public AsyncOperation {
    ZORBEL_CLASS(ResourceRequest, AsyncOperation)
};

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Experimental::LowLevel {

struct PlayerLoopSystemInternal { ZORBEL_STRUCT(PlayerLoopSystemInternal) };

}  // namespace Managed::OrvanEngine::Experimental::LowLevel

namespace Managed::OrvanEngine::Experimental::Playables {

struct CameraPlayable { ZORBEL_STRUCT(CameraPlayable) };

struct MaterialEffectPlayable { ZORBEL_STRUCT(MaterialEffectPlayable) };

struct TextureMixerPlayable { ZORBEL_STRUCT(TextureMixerPlayable) };

struct TexturePlayableOutput { ZORBEL_STRUCT(TexturePlayableOutput) };

}  // namespace Managed::OrvanEngine::Experimental::Playables

namespace Managed::OrvanEngine::Experimental::U2D {

struct SpriteBone { ZORBEL_STRUCT(SpriteBone) };

}  // namespace Managed::OrvanEngine::Experimental::U2D

namespace Managed::OrvanEngine::Playables {

class INotificationReceiver {
    ZORBEL_INTERFACE(INotificationReceiver)
};

struct ScriptPlayableOutput { ZORBEL_STRUCT(ScriptPlayableOutput) };

}  // namespace Managed::OrvanEngine::Playables

namespace Managed::OrvanEngine {
void RegisterPendingEngineTypes(zorbel::ImageBuilder& b);
}  // namespace Managed::OrvanEngine
