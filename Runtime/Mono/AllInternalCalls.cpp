// The build's list of internal-call registrations: each binding's registration function, in a fixed order.
#include "Runtime/Mono/AllInternalCalls.h"

#include "Runtime/Mono/Bindings/ApplicationBindings.h"
#include "Runtime/Mono/Bindings/CommandBufferBindings.h"
#include "Runtime/Mono/Bindings/CustomRenderTextureBindings.h"
#include "Runtime/Mono/Bindings/FontBindings.h"
#include "Runtime/Mono/Bindings/UIVertexStreamBindings.h"
#include "Runtime/Mono/Bindings/GameObjectBindings.h"
#include "Runtime/Mono/Bindings/InputBindings.h"
#include "Runtime/Mono/Bindings/MathBindings.h"
#include "Runtime/Mono/Bindings/NotificationBindings.h"
#include "Runtime/Mono/Bindings/ObjectBindings.h"
#include "Runtime/Mono/Bindings/PlayerPrefsBindings.h"
#include "Runtime/Mono/Bindings/RandomBindings.h"
#include "Runtime/Mono/Bindings/RectTransformBindings.h"
#include "Runtime/Mono/Bindings/RenderTextureBindings.h"
#include "Runtime/Mono/Bindings/SceneBindings.h"
#include "Runtime/Mono/Bindings/SettingsBindings.h"
#include "Runtime/Mono/Bindings/SpriteBindings.h"
#include "Runtime/Mono/Bindings/SystemInfoBindings.h"
#include "Runtime/Mono/Bindings/TextureBindings.h"
#include "Runtime/Mono/Bindings/TransformBindings.h"
#include "Runtime/Mono/Bindings/UtilityBindings.h"
#include "Runtime/Mono/DebugBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

// Calls the registration functions one after another on the calling thread, debug bindings first
// and notification bindings last. No result is returned or checked, so a caller learns nothing
// here about whether a registration succeeded. Nothing guards against a second run either: calling
// this twice calls each registration function twice. A binding added to this list needs both its
// header above and its call here.
void RegisterAllInternalCalls()
{
    RegisterDebugBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    RegisterRectTransformBindings();
    RegisterObjectBindings();
    RegisterRandomBindings();
    RegisterApplicationBindings();
    RegisterMathBindings();
    RegisterSceneBindings();
    RegisterUtilityBindings();
    RegisterInputBindings();
    RegisterSettingsBindings();
    RegisterCommandBufferBindings();
    RegisterPlayerPrefsBindings();
    RegisterSystemInfoBindings();
    RegisterFontBindings();
    RegisterUIVertexStreamBindings();
    RegisterTextureBindings();
    RegisterRenderTextureBindings();
    RegisterCustomRenderTextureBindings();
    RegisterSpriteBindings();
    RegisterNotificationBindings();
}

// Forwards to the list and adds nothing of its own, so start-up code needs one of the two
// functions; calling both would run the whole list twice.
void RegisterEngineInternalCalls()
{
    RegisterAllInternalCalls();
}
