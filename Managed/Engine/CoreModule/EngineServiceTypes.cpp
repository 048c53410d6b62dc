/*
 * Adds the engine-service types to the image being built, some directly and the event types
 * through registration functions of their own.
 */
#include "Managed/Engine/CoreModule/EngineServiceTypes.h"

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Assertions.h"
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"
#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"

namespace Managed::OrvanEngine {

void RegisterEngineServiceTypes(zorbel::ImageBuilder& b) {
    b.Add<PlayerPrefsException>();
    b.Add<PlayerPrefs>();
    b.Add<Assertions::AssertionException>();
    b.Add<Assertions::Assert>();
    b.Add<TouchPhase>();
    b.Add<TouchType>();
    b.Add<Touch>();
    b.Add<TouchScreenKeyboard_InternalConstructorHelperArguments>();
    b.Add<TouchScreenKeyboard>();
    b.Add<BeforeRenderCallbacks>();
    b.Add<RuntimeInitializeLoadType>();
    b.Add<RuntimeInitializeOnLoadMethodAttribute>();
    // The event actions register themselves because their four open generic definitions have no
    // C++ type that Add could take; they are pushed into the image's class list by pointer.
    Events::RegisterEventActions(b);
    Events::RegisterSerializableEvents(b);
}

}  // namespace Managed::OrvanEngine
