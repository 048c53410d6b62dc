#pragma once
// The immediate renderers drawn for one camera alone: each camera that had such draws keeps a
// list of its own, seen by that camera's culling only and emptied after it renders. The lists
// stay registered between frames and go when the camera is destroyed.
//
// Main thread only.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cameras/IntermediateRenderer.h"
#include "Runtime/Core/OpenHashTable.h"

class CameraCullingScenes
{
public:
    explicit CameraCullingScenes(MemLabelId label);
    // Removes every scene and hands the registry's index back.
    ~CameraCullingScenes();
    CameraCullingScenes(const CameraCullingScenes&) = delete;
    CameraCullingScenes& operator=(const CameraCullingScenes&) = delete;

    // The camera's scene, made when absent; null only when memory ran out.
    IntermediateRendererList* GetOrCreate(int32_t cameraID);
    // The camera's scene, or null.
    IntermediateRendererList* Find(int32_t cameraID) const;
    // Deletes the camera's renderers from position first on. From 0 the scene also takes
    // renderers again: the camera is done with this frame's culling.
    void Clear(int32_t cameraID, size_t first);
    // Clear from 0 of every scene.
    void ClearAll();
    // Clears the camera's scene, frees it and forgets the camera; nothing when it has none.
    void Remove(int32_t cameraID);

    uint32_t GetSceneCount() const { return m_Scenes.size(); }
    uint32_t GetBucketCount() const { return m_Scenes.GetBucketCount(); }
    // This registry's place among the registries alive; 0 for the first.
    uint32_t GetIndex() const { return m_ID - 1; }

private:
    struct CameraIDHash
    {
        uint32_t operator()(int32_t id) const { return JenkinsIntHash(static_cast<uint32_t>(id)); }
    };
    struct CameraIDEqual
    {
        bool operator()(int32_t a, int32_t b) const { return a == b; }
    };
    using SceneMap = OpenHashTable<int32_t, IntermediateRendererList*, CameraIDHash, CameraIDEqual>;

    static void ClearScene(IntermediateRendererList& scene, size_t first);
    void FreeScene(IntermediateRendererList* scene);

    MemLabelId m_Label;
    SceneMap m_Scenes;
    uint32_t m_ID = 0;
};

// The registry of the running engine, made by start-up (or on first use) and destroyed at shutdown.
CameraCullingScenes& GetCameraCullingScenes();
