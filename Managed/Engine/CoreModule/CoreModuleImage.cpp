// "OrvanEngine.CoreModule.dll": the core classes of the engine's managed API, in registration order.
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/AttributeHelperEngine.h"
#include "Managed/Engine/CoreModule/BootConfigData.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/ComputeBuffer.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/CustomRenderTexture.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/EngineServiceTypes.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Managed/Engine/CoreModule/GUIElements.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Lighting.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Managed/Engine/CoreModule/MeshFilter.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/CoreModule/NativeContainerAttributes.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/OrvanSynchronizationContext.h"
#include "Managed/Engine/CoreModule/PendingEngineTypes.h"
#include "Managed/Engine/CoreModule/PlayerLoopTypes.h"
#include "Managed/Engine/CoreModule/Random.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/RenderTargetIdentifier.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/SocialPlatform.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/StackTraceUtility.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/CoreModule/UnhandledExceptionHandler.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// Defines the image object that the class tables, such as those of ComputeBuffer and Coroutine,
// name as their last argument. The two strings differ in the .dll ending: the first is the file
// name, the second the bare assembly name.
ZORBEL_IMAGE(CoreModuleImage, "OrvanEngine.CoreModule.dll", "OrvanEngine.CoreModule")

void RegisterPlayableClasses(zorbel::ImageBuilder& b);

// Fills the builder in one straight pass with no conditions. The Register helpers receive the same
// builder by reference, so what they add falls at the point of their call, between the
// neighbouring Add lines. Moving a line therefore moves its type, or its whole group, in the
// registration order. A type needs its header included above before it can be added here.
void RegisterCoreModuleImage(zorbel::ImageBuilder& b) {
    b.Add<Object>();
    b.Add<Component>();
    b.Add<Behaviour>();
    b.Add<MonoBehaviour>();
    b.Add<GameObject>();
    b.Add<Transform>();
    b.Add<Space>();
    b.Add<RectTransform>();
    b.Add<RectEdge>();
    b.Add<RectAxis>();
    b.Add<DrivenRectTracker>();
    b.Add<SendMessageOptions>();
    b.Add<ScriptableObject>();
    b.Add<OrvanException>();
    b.Add<StackTraceUtility>();
    b.Add<UnhandledExceptionHandler>();
    b.Add<WorkRequest>();
    b.Add<WorkRequestQueue>();
    b.Add<OrvanSynchronizationContext>();
    b.Add<RequiredComponents>();
    b.Add<SingleInstanceComponent>();
    b.Add<ExecuteAlways>();
    b.Add<ExecuteInEditMode>();
    b.Add<ImageEffectOpaque>();
    b.Add<ImageEffectAfterScale>();
    b.Add<ImageEffectTransformsToLDR>();
    b.Add<DefaultExecutionOrder>();
    b.Add<AttributeHelperEngine>();
    b.Add<LogType>();
    b.Add<ILogHandler>();
    b.Add<ILogger>();
    b.Add<DebugLogHandler>();
    b.Add<Logger>();
    b.Add<Debug>();
    b.Add<OrvanLogWriter>();
    b.Add<Random>();
    b.Add<RuntimePlatform>();
    b.Add<Application>();
    b.Add<Time>();
    b.Add<Keyframe>();
    b.Add<WrapMode>();
    b.Add<Gradient>();
    b.Add<AnimationCurve>();
    b.Add<Mathf>();
    // From here some types arrive in groups: a helper adds several related ones, so a type without
    // an Add line of its own may still be registered through one of these calls.
    RegisterSerializationTypes(b);
    RegisterGeometryTypes(b);
    // The base comes before Coroutine, WaitForSeconds, WaitForFixedUpdate, WaitForEndOfFrame and
    // AsyncOperation, which all derive from it.
    b.Add<YieldInstruction>();
    b.Add<Coroutine>();
    b.Add<WaitForSeconds>();
    // Derives from System::Object and not from YieldInstruction: the engine steps it as an
    // enumerator. It stands ahead of WaitForRealSeconds, which is built on it.
    b.Add<ScriptYieldInstruction>();
    b.Add<WaitForRealSeconds>();
    b.Add<WaitForFixedUpdate>();
    b.Add<WaitForEndOfFrame>();
    b.Add<AsyncOperation>();
    // Holds the static entry points InvokeMoveNext and InvokeMember, which the engine uses to step
    // enumerators and call methods by name.
    b.Add<SetupCoroutine>();
    // The qualifier is a namespace nested in OrvanEngine; the scene types are added one by one,
    // while other nested namespaces further down bring their own Register helper.
    b.Add<SceneManagement::LoadSceneMode>();
    b.Add<SceneManagement::LocalPhysicsMode>();
    b.Add<SceneManagement::LoadSceneParameters>();
    b.Add<SceneManagement::Scene>();
    b.Add<SceneManagement::SceneManager>();
    b.Add<Resources>();
    b.Add<Graphics>();
    b.Add<Gizmos>();
    b.Add<GL>();
    b.Add<Light>();
    b.Add<RenderSettings>();
    b.Add<RectOffset>();
    b.Add<NoAllocHelpers>();
    b.Add<PropertyNameUtils>();
    b.Add<Experimental::Rendering::GraphicsFormatUtility>();
    b.Add<ColorSpace>();
    b.Add<SystemInfo>();
    b.Add<Input>();
    b.Add<Display>();
    b.Add<Camera>();
    // Its class table exposes both constructors, Dispose, Release and SetData, so those are the
    // methods registered for scripts; InitBuffer and DestroyBuffer stay internal to the C++ class.
    b.Add<ComputeBuffer>();
    b.Add<GUIElement>();
    b.Add<GUILayer>();
    b.Add<MonoOrStereoscopicEye>();
    b.Add<Rendering::CommandBuffer>();
    b.Add<Rendering::RenderTargetIdentifier>();
    b.Add<Screen>();
    b.Add<Cursor>();
    b.Add<Handheld>();
    b.Add<Resolution>();
    b.Add<QualitySettings>();
    b.Add<SortingLayer>();
    RegisterRendererTypes(b);
    b.Add<PlayerConnectionInternal>();
    // Lives in a namespace beside OrvanEngine rather than inside it, hence the longer path, yet it
    // is registered in this same image. ComputeBuffer::SetData relies on it for the blittable
    // check and the element size.
    b.Add<Managed::Orvan::Collections::LowLevel::Unsafe::UnsafeUtility>();
    b.Add<BootConfigData>();
    b.Add<Serialization::FormerlySerializedAsAttribute>();
    b.Add<MeshFilter>();
    b.Add<TextureWrapMode>();
    b.Add<FilterMode>();
    b.Add<Texture>();
    b.Add<Texture2D>();
    b.Add<Cubemap>();
    b.Add<Texture3D>();
    b.Add<Texture2DArray>();
    b.Add<CubemapArray>();
    b.Add<TextureFormat>();
    b.Add<RenderTextureFormat>();
    b.Add<Experimental::Rendering::GraphicsFormat>();
    b.Add<Experimental::Rendering::FormatUsage>();
    b.Add<Experimental::Rendering::TextureCreationFlags>();
    b.Add<RenderBuffer>();
    b.Add<RenderTexture>();
    b.Add<RenderTextureDescriptor>();
    b.Add<RenderTextureReadWrite>();
    RegisterCustomRenderTextureTypes(b);
    RegisterNativeContainerAttributes(b);
    RegisterPendingEngineTypes(b);
    RegisterMeshTypes(b);
    RegisterManagedStreamHelpers(b);
    U2D::RegisterSpriteAtlasTypes(b);
    // Declared by hand just above this function instead of through a header. The definition must
    // keep the same namespace and parameter, or the program will not link.
    RegisterPlayableClasses(b);
    Experimental::PlayerLoop::RegisterPlayerLoopTypes(b);
    RegisterEngineServiceTypes(b);
    // The remaining helpers sit in different namespaces, but all append to the one builder; a new
    // group can follow them without shifting any type already in the order.
    SocialPlatforms::RegisterSocialPlatformTypes(b);
}

}  // namespace Managed::OrvanEngine
