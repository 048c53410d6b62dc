#pragma once
// Keeps streamed textures on the GPU only down to the mip level the cameras need, within a memory
// budget: holds the streamed textures and the renderers that show them, runs one renderer slice
// through the mip job per frame and, a frame later, asks the textures whose level must change to
// upload again with a different number of top mips skipped. Main thread only; the job reads its
// own counted snapshot of the records.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/TextureStreamingJob.h"
#include "Runtime/Jobs/JobGroupHandle.h"

class Renderer;
class Texture2D;

// What the manager needs of renderers and cameras, which live above this library. The player
// installs them; without them renderers contribute nothing and the job has no cameras.
struct TextureStreamingSceneServices
{
    // Its game object active in the hierarchy and the renderer enabled.
    bool (*isRendererActive)(Renderer& renderer) = nullptr;
    void (*getRendererBounds)(Renderer& renderer, Vector3f& center, Vector3f& extents) = nullptr;
    // Appends the renderer's texture references through TextureStreamingManager::AddTextureRef.
    void (*collectTextureRefs)(Renderer& renderer, dynamic_array<StreamingTextureRef>& refs) = nullptr;
    // The live renderer of an instance ID, else null.
    Renderer* (*findRenderer)(int32_t instanceID) = nullptr;
    int32_t (*getRendererSlot)(Renderer& renderer) = nullptr;
    void (*setRendererSlot)(Renderer& renderer, int32_t slot) = nullptr;
    // Every live renderer that is in the scene.
    void (*collectSceneRenderers)(dynamic_array<Renderer*>& renderers) = nullptr;
    // Screen cameras first, then cameras with a target texture.
    void (*collectCameras)(dynamic_array<StreamingCamera>& cameras) = nullptr;
};

// The texture side, replaceable so the manager can be driven without a device.
struct TextureStreamingUploadServices
{
    bool (*requestUploadWithSkip)(Texture2D& texture, int32_t mipsToSkip) = nullptr;
    bool (*isUploadDone)(Texture2D& texture) = nullptr;
};

class TextureStreamingManager
{
public:
    TextureStreamingManager();
    ~TextureStreamingManager();
    TextureStreamingManager(const TextureStreamingManager&) = delete;
    TextureStreamingManager& operator=(const TextureStreamingManager&) = delete;

    void AddTexture(Texture2D& texture);
    void RemoveTexture(Texture2D& texture);
    // Returns the renderer's slot (-1 while the manager has not registered).
    int32_t AddRenderer(Renderer& renderer);
    void RemoveRenderer(int32_t slot);

    void SetActive(bool active);
    void SetMemoryBudget(uint64_t bytes);
    void SetRenderersPerFrame(int32_t count);
    int32_t GetRenderersPerFrame() const;
    bool IsStreamingEnabled() const;
    // The loaded level of a streamed texture, 0 for any other.
    int32_t GetLoadedMipLevel(const Texture2D& texture) const;

    void Update();
    // A material's textures changed: while streaming is active, its renderer's references are
    // rebuilt from the renderer's current materials.
    void MaterialTexturesChanged(int32_t ownerRendererID);

    // A reference for `instanceID` when it is a loaded, streamed texture with a record.
    void AddTextureRef(int32_t instanceID, float uvDensity, dynamic_array<StreamingTextureRef>& refs) const;

    void SetSceneServices(const TextureStreamingSceneServices& services) { m_Scene = services; }
    void SetUploadServices(const TextureStreamingUploadServices& services) { m_Upload = services; }

    // Read access for tests and the statistics.
    const TextureStreamingData& GetData() const { return *m_Data; }
    const TextureStreamingResults& GetResults() const { return *m_Results; }
    int32_t GetStreamedCount() const { return m_StreamedCount; }
    uint64_t GetNonStreamedMemory() const { return m_NonStreamedMemory; }
    int32_t GetPendingUploads() const { return m_PendingUploads; }
    int32_t GetNextSlice() const { return m_NextSlice; }
    bool IsRegistered() const { return m_Registered; }
    bool NeedsReset() const { return m_NeedsReset; }

    static bool TextureStreams(const Texture2D& texture);

private:
    void MakeDataUnique();
    void MakeResultsUnique();
    // uploadedLevel: the top levels the texture's device copy lacks.
    void AddTextureAtLevel(Texture2D& texture, int8_t uploadedLevel);
    void CompactData(float threshold);
    void RefreshRendererRecord(Renderer& renderer, StreamingRendererRecord& record, bool force);
    void BuildRendererTextureRefs(Renderer& renderer, StreamingRendererRecord& record);
    void UpdateRendererSlice(int32_t slice);
    bool SetUpMipJob(int32_t slice);
    void ApplyJobResults();
    void RestoreFullResolution();
    void SwitchOffLevels();
    bool AnyLevelDiffersFromTarget() const;
    void RegisterScene(bool firstTime);
    int32_t MaxFileIORequests() const;

    uint64_t m_Budget = 0;
    TextureStreamingData* m_Data = nullptr;
    TextureStreamingResults* m_Results = nullptr;
    dynamic_array<Texture2D*> m_NonStreamed{kMemTextureStreaming};
    uint64_t m_NonStreamedMemory = 0;
    int32_t m_StreamedCount = 0;
    dynamic_array<Texture2D*> m_Streamed{kMemTextureStreaming};
    dynamic_array<Renderer*> m_Renderers{kMemTextureStreaming};
    TextureStreamingJobData m_JobData;
    JobGroupHandle m_JobFence;
    int32_t m_PendingUploads = 0;
    bool m_NeedsReset = false;
    bool m_Active = false;
    bool m_Registered = false;
    bool m_EverRegistered = false;
    int32_t m_NextSlice = 0;

    TextureStreamingSceneServices m_Scene;
    TextureStreamingUploadServices m_Upload;
};

// Null before the Texture2D class starts up and after it shuts down.
TextureStreamingManager* GetTextureStreamingManagerPtr();
void CreateTextureStreamingManager();
void DestroyTextureStreamingManager();
// max(the quality level's maximum level reduction, the master texture limit).
int32_t GetStreamingMaxLevelReduction();
