/*
 * Starts the managed runtime in the caller's optional, finds the scene's camera object by its
 * instance ID and hands it, with a script list for that scene, to the caller's function, whose
 * result becomes the result here.
 */
#include "Tools/SampleData/CameraScripts.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
bool AddMainCameraScripts(std::optional<LevelScripting>& scripting, SampleFileBuilder& scene, const char* stage,
    int64_t firstAssetID, const std::function<bool(GameObject& camera, LevelScripts& scripts)>& add)
{
    scripting.emplace();
    if (!scripting->Ready())
    {
        ErrorString(FormatString("The %s stage needs the managed runtime, which did not start.", stage).c_str());
        return false;
    }
    // The camera object must already have been created in the scene; otherwise the lookup gives
    // null and no script is added.
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    if (camera == nullptr)
        return false;
    LevelScripts scripts(scene, firstAssetID);
    return add(*camera, scripts);
}
}
