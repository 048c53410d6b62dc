/*
 * Runs the LOD group manager for one camera and stores copies of its fade masks and values in the
 * cull results. The published lodData points into those arrays, so they must not be resized or
 * cleared while it is in use.
 */
#include "Runtime/Cameras/CameraLODSelection.h"

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LODGroupManager.h"

void ComputeCameraLODSelection(CullResults& results, int32_t cameraInstanceID, float deltaTime, double now)
{
    // Emptied first, so every early return leaves no LOD data rather than pointers from an earlier
    // culling.
    results.sceneCullingParameters.lodData = LODDataArray{};
    results.lodDataSets.clear();
    results.lodMasks.clear();
    results.lodFades.clear();
    LODGroupManager* manager = GetLODGroupManager();
    const int32_t setCount = GetLODDataCount();
    if (manager == nullptr || manager->GetPoolIndex() < 0 || setCount <= 0 || !results.lodDataSets.resize(size_t(setCount)))
        return;
    const CullingParameters& parameters = results.sceneCullingParameters.cullingParameters;
    LODCameraParameters camera;
    camera.isOrthographic = parameters.isOrthographic;
    camera.fieldOfView = parameters.fieldOfView;
    camera.orthoSize = parameters.orthoSize;
    camera.position = parameters.lodPosition;
    manager->UpdateMovedGroups();
    const LODCameraResult selection = manager->EvaluateCamera(cameraInstanceID, camera, deltaTime, now);
    // Copies: the camera state may change before the results are drawn.
    if (selection.count == 0 || !results.lodMasks.assign(selection.fadeMasks, selection.fadeMasks + selection.count) ||
        !results.lodFades.assign(selection.fadeValues, selection.fadeValues + selection.count))
        return;
    manager->DropUnusedCameraStates(now);
    // With pool index 2 and a count of 3, entry 2 is filled here and all 3 are published.
    LODDataSet& set = results.lodDataSets[size_t(manager->GetPoolIndex())];
    set.activeLODMasks = results.lodMasks.data();
    set.lodFades = results.lodFades.data();
    set.count = selection.count;
    results.sceneCullingParameters.lodData = LODDataArray{results.lodDataSets.data(), uint32_t(setCount)};
}
