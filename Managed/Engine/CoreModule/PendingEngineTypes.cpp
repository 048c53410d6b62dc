/*
 * Describes engine types to the scripting runtime under the names native code looks up, then adds
 * them to the image being built. Each block ties a C++ type to a namespace, a name and
 * CoreModuleImage; the type's base class and its members come from the header.
 * RegisterPendingEngineTypes then hands these types to the image builder, along with further
 * engine types that have no block here. A new type described here therefore needs two things: its
 * block, and an Add call in that function.
 */
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/LocalNotifications.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// An empty block is complete: the type offers nothing beyond its name and its base class. The
// three methods listed further down have empty bodies, but their entries have to stay, because the
// native side refers to them by name.
ZORBEL_CLASS_BEGIN(AssemblyIsEditorAssembly, "OrvanEngine", "AssemblyIsEditorAssembly", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ContextMenu, "OrvanEngine", "ContextMenu", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ExtensionOfNativeClassAttribute, "OrvanEngine", "ExtensionOfNativeClassAttribute", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PreferBinarySerialization, "OrvanEngine", "PreferBinarySerialization", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FailedToLoadScriptObject, "OrvanEngine", "FailedToLoadScriptObject", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LowerResBlitTexture, "OrvanEngine", "LowerResBlitTexture", CoreModuleImage)
    ZORBEL_METHOD(LowerResBlitTextureDontStripMe, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MeshRenderer, "OrvanEngine", "MeshRenderer", CoreModuleImage)
    ZORBEL_METHOD(DontStripMeshRenderer, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PreloadData, "OrvanEngine", "PreloadData", CoreModuleImage)
    ZORBEL_METHOD(PreloadDataDontStripMe, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ResourceRequest, "OrvanEngine", "ResourceRequest", CoreModuleImage)
ZORBEL_CLASS_END()


}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Experimental::LowLevel {

// The namespace string is typed by hand: it is the C++ namespace without Managed, with dots for
// the double colons, so Managed::OrvanEngine::Experimental::LowLevel becomes
// OrvanEngine.Experimental.LowLevel. Moving a type means changing both.
ZORBEL_STRUCT_BEGIN(PlayerLoopSystemInternal, "OrvanEngine.Experimental.LowLevel", "PlayerLoopSystemInternal", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Experimental::LowLevel

namespace Managed::OrvanEngine::Experimental::Playables {

// Value types open with the struct macro but close with the same end macro as classes. These four
// declare no data in the header, so there are no fields to list.
ZORBEL_STRUCT_BEGIN(CameraPlayable, "OrvanEngine.Experimental.Playables", "CameraPlayable", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(MaterialEffectPlayable, "OrvanEngine.Experimental.Playables", "MaterialEffectPlayable", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(TextureMixerPlayable, "OrvanEngine.Experimental.Playables", "TextureMixerPlayable", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(TexturePlayableOutput, "OrvanEngine.Experimental.Playables", "TexturePlayableOutput", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Experimental::Playables

namespace Managed::OrvanEngine::Experimental::U2D {

ZORBEL_STRUCT_BEGIN(SpriteBone, "OrvanEngine.Experimental.U2D", "SpriteBone", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Experimental::U2D

namespace Managed::OrvanEngine::Playables {

// An interface has its own opening macro. This one declares no methods, so a class implements it
// just by naming it.
ZORBEL_INTERFACE_BEGIN(INotificationReceiver, "OrvanEngine.Playables", "INotificationReceiver", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ScriptPlayableOutput, "OrvanEngine.Playables", "ScriptPlayableOutput", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Playables

namespace Managed::OrvanEngine {

void RegisterPendingEngineTypes(zorbel::ImageBuilder& b) {
    b.Add<AssemblyIsEditorAssembly>();
    b.Add<ContextMenu>();
    b.Add<ExtensionOfNativeClassAttribute>();
    b.Add<PreferBinarySerialization>();
    // From here on the list mixes in types without a block above, such as this one and the culling
    // types; they only need the Add call here.
    b.Add<ClassLibraryInitializer>();
    b.Add<ComputeShader>();
    b.Add<BoundingSphere>();
    b.Add<CullingGroupEvent>();
    b.Add<CullingGroup>();
    b.Add<FailedToLoadScriptObject>();
    b.Add<LowerResBlitTexture>();
    b.Add<MeshRenderer>();
    b.Add<PreloadData>();
    b.Add<ReflectionProbe>();
    b.Add<ResourceRequest>();
    b.Add<SendMouseEvents>();
    b.Add<Experimental::LowLevel::PlayerLoopSystemInternal>();
    b.Add<Experimental::Playables::CameraPlayable>();
    b.Add<Experimental::Playables::MaterialEffectPlayable>();
    b.Add<Experimental::Playables::TextureMixerPlayable>();
    b.Add<Experimental::Playables::TexturePlayableOutput>();
    b.Add<Experimental::Rendering::IScriptableRuntimeReflectionSystem>();
    b.Add<Experimental::Rendering::BuiltinRuntimeReflectionSystem>();
    b.Add<Experimental::Rendering::ScriptableRenderContext>();
    b.Add<Experimental::Rendering::IPipeline>();
    b.Add<Experimental::Rendering::IPipelineAsset>();
    b.Add<Experimental::Rendering::RenderPipelineManager>();
    b.Add<Experimental::Rendering::ScriptableRuntimeReflectionSystemSettings>();
    b.Add<Experimental::Rendering::ScriptableRuntimeReflectionSystemWrapper>();
    b.Add<Experimental::Rendering::SupportedRenderingFeatures>();
    b.Add<Experimental::U2D::SpriteBone>();
    // The notification types are added by their own function into the same builder, so a new one
    // belongs there and not in this list.
    iOS::RegisterNotificationTypes(b);
    b.Add<IPlayerConnectionNative>();
    b.Add<Networking::PlayerConnection::MessageEventArgs>();
    b.Add<Networking::PlayerConnection::MessageEvent>();
    b.Add<Networking::PlayerConnection::ConnectionChangeEvent>();
    b.Add<Networking::PlayerConnection::MessageSubscribers>();
    b.Add<Networking::PlayerConnection::ConnectionEvents>();
    b.Add<Networking::PlayerConnection::PlayerConnection>();
    // Only these two types of the Playables namespace are added here; the handles, graphs,
    // bindings and assets go in through RegisterPlayableClasses.
    b.Add<Playables::INotificationReceiver>();
    b.Add<Playables::ScriptPlayableOutput>();
    b.Add<Profiling::Memory::Experimental::SnapshotMetadata>();
    b.Add<Profiling::Memory::Experimental::MemoryProfiler>();
}

}  // namespace Managed::OrvanEngine
