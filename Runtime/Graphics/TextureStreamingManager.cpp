/*
 * Keeps the registry of textures and renderers, hands snapshots of it to the mip job and turns the
 * job's answers into upload requests. Update drives the cycle: it waits for the last job, settles
 * finished uploads, applies the listed changes, refreshes one slice of renderers and schedules the
 * next job. The registry data is made unique before it is changed, because a job may still hold
 * it, while code that writes the results has to wait for the job first. Textures and renderers
 * carry their own index into the arrays here, so each move or removal must update it.
 */
#include "Runtime/Graphics/TextureStreamingManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
TextureStreamingManager* s_StreamingManager = nullptr;

// Adding a renderer uses the higher limit, while Update compacts at the lower one and applies the
// same limit to the results.
constexpr float kAddRendererCompaction = 0.2f;
constexpr float kUpdateCompaction = 0.1f;

const QualitySetting* CurrentQuality()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentSetting() : nullptr;
}

int8_t ClampPriority(int32_t priority)
{
    return static_cast<int8_t>(std::clamp(priority, -128, 127));
}

// Works from the smallest level up, so each entry holds the bytes of its level and all smaller
// ones, which is what stays in memory when the levels above are skipped. The cost of going from
// level 2 to level 1 is then just sizes[1] - sizes[2]. Sides stop at 1 pixel: a width of 4 at
// level 3 counts as 1.
void FillSizes(const Texture2D& texture, StreamingTextureRecord& record)
{
    const int32_t format = GetUncrunchedTextureFormat(texture.GetTextureFormat());
    const int32_t width = texture.GetDataWidth();
    const int32_t height = texture.GetDataHeight();
    uint64_t chain = 0;
    for (int32_t level = kStreamingLevelCount - 1; level >= 0; --level)
    {
        chain += ComputeImageByteSize(std::max(1, width >> level), std::max(1, height >> level), format);
        // The running sum stays in 64 bits and only the stored value is capped, so one huge level
        // doesn't disturb the others.
        record.sizes[level] = static_cast<uint32_t>(std::min<uint64_t>(chain, UINT32_MAX));
    }
}

bool RealRequestUpload(Texture2D& texture, int32_t mipsToSkip)
{
    return texture.RequestAsyncUploadWithSkip(mipsToSkip);
}

bool RealUploadDone(Texture2D& texture)
{
    return texture.IsAsyncUploadDone();
}
}

TextureStreamingManager* GetTextureStreamingManagerPtr()
{
    return s_StreamingManager;
}

void CreateTextureStreamingManager()
{
    if (s_StreamingManager == nullptr)
        s_StreamingManager = ORVAN_NEW(TextureStreamingManager, kMemTextureStreaming);
}

void DestroyTextureStreamingManager()
{
    ORVAN_DELETE(s_StreamingManager, kMemTextureStreaming);
    s_StreamingManager = nullptr;
}

// The result is never below the master texture limit, so the job's maximum can't fall under its
// minimum. A reduction of 2 with a limit of 3 gives 3.
int32_t GetStreamingMaxLevelReduction()
{
    const QualitySetting* quality = CurrentQuality();
    const int32_t reduction = quality != nullptr ? quality->streamingMipmapsMaxLevelReduction : 0;
    return std::max(reduction, GetMasterTextureLimit());
}

TextureStreamingManager::TextureStreamingManager()
    : m_Data(ORVAN_NEW(TextureStreamingData, kMemTextureStreaming, kMemTextureStreaming))
    , m_Results(ORVAN_NEW(TextureStreamingResults, kMemTextureStreaming, kMemTextureStreaming))
{
    m_Upload.requestUploadWithSkip = &RealRequestUpload;
    m_Upload.isUploadDone = &RealUploadDone;
}

TextureStreamingManager::~TextureStreamingManager()
{
    // The job reads the data and writes the results, so it must have ended before either is
    // released. A data pointer still set after the wait belongs to a job that didn't run, and its
    // reference is dropped here.
    SyncJobGroup(m_JobFence);
    if (m_JobData.data != nullptr)
        m_JobData.data->Release();
    // Textures may outlive the manager, so their indices go back to -1. The streamed list has null
    // gaps left by removed textures, while the other list is kept dense.
    for (Texture2D* texture : m_Streamed)
        if (texture != nullptr)
            texture->SetStreamingIndex(-1);
    for (Texture2D* texture : m_NonStreamed)
        texture->SetStreamingIndex(-1);
    if (m_Scene.setRendererSlot != nullptr)
        for (Renderer* renderer : m_Renderers)
            m_Scene.setRendererSlot(*renderer, -1);
    m_Data->Release();
    m_Results->Release();
}

bool TextureStreamingManager::TextureStreams(const Texture2D& texture)
{
    return texture.GetStreamingMipmaps() && texture.GetMipCount() > 1 && texture.GetStreamData().size > 0;
}

void TextureStreamingManager::MakeDataUnique()
{
    // The call may replace m_Data, so references and pointers into the old object must not be used
    // afterwards. Call it first, then take the record to change.
    m_Data = MakeSharedObjectUnique(m_Data);
}

void TextureStreamingManager::MakeResultsUnique()
{
    m_Results = MakeSharedObjectUnique(m_Results);
}

// Without a current quality setting the limit is 0 and no uploads are requested.
int32_t TextureStreamingManager::MaxFileIORequests() const
{
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr ? std::max(0, quality->streamingMipmapsMaxFileIORequests) : 0;
}

bool TextureStreamingManager::IsStreamingEnabled() const
{
    return GetGraphicsCaps().hasMipStreaming && m_Active && m_Budget != 0;
}

void TextureStreamingManager::AddTexture(Texture2D& texture)
{
    // A texture that loads while streaming is on uploads without its top levels (Texture2D::PrepareLoadedAsset).
    AddTextureAtLevel(texture, IsStreamingEnabled() ? static_cast<int8_t>(std::clamp(GetStreamingMaxLevelReduction(), 0, 63)) : 0);
}

// Puts a texture in one of two lists, both of which use the same index field on the texture. One
// that can't stream only adds its size to the fixed memory. An index other than -1 means it is
// already registered, so a second call does nothing.
void TextureStreamingManager::AddTextureAtLevel(Texture2D& texture, int8_t uploadedLevel)
{
    if (!m_Registered || texture.GetStreamingIndex() != -1)
        return;
    if (!TextureStreams(texture))
    {
        texture.SetStreamingIndex(static_cast<int32_t>(m_NonStreamed.size()));
        m_NonStreamed.push_back(&texture);
        m_NonStreamedMemory += texture.GetImageSize();
        return;
    }
    MakeDataUnique();
    StreamingTextureRecord record;
    record.pixelCount = static_cast<float>(texture.GetDataWidth()) * static_cast<float>(texture.GetDataHeight());
    record.priority = ClampPriority(texture.GetStreamingMipmapsPriority());
    // Requested and loaded levels start out equal, which marks the texture as having no upload
    // under way.
    record.requestedLevel = uploadedLevel;
    record.loadedLevel = uploadedLevel;
    FillSizes(texture, record);
    const int32_t index = m_Data->AddTextureRecord(record);
    ++m_StreamedCount;
    texture.SetStreamingIndex(index);
    // The record's index may lie inside the array, where a removed texture left a null, so the
    // array grows only when the index is past its end.
    if (static_cast<size_t>(index) >= m_Streamed.size())
        m_Streamed.resize_initialized(static_cast<size_t>(index) + 1);
    m_Streamed[static_cast<size_t>(index)] = &texture;
}

void TextureStreamingManager::RemoveTexture(Texture2D& texture)
{
    const int32_t index = texture.GetStreamingIndex();
    if (index == -1)
        return;
    texture.SetStreamingIndex(-1);
    // The index alone doesn't tell which list it belongs to, so the stored pointer is compared. A
    // streamed entry leaves a gap, because renderer references name textures by index and moving
    // another one into its place would mislead them.
    if (static_cast<size_t>(index) < m_Streamed.size() && m_Streamed[static_cast<size_t>(index)] == &texture)
    {
        MakeDataUnique();
        m_Data->FreeTextureRecord(index);
        m_Streamed[static_cast<size_t>(index)] = nullptr;
        --m_StreamedCount;
        return;
    }
    if (static_cast<size_t>(index) < m_NonStreamed.size() && m_NonStreamed[static_cast<size_t>(index)] == &texture)
    {
        // The image size may differ from the one added at registration, so the subtraction is
        // limited to keep the unsigned sum from wrapping.
        m_NonStreamedMemory -= std::min(m_NonStreamedMemory, texture.GetImageSize());
        Texture2D* last = m_NonStreamed.back();
        // The last entry fills the gap: removing B from A, B, C leaves A, C, and C gets index 1.
        // If the texture is itself the last one, its index must stay at -1.
        m_NonStreamed[static_cast<size_t>(index)] = last;
        if (last != &texture)
            last->SetStreamingIndex(index);
        m_NonStreamed.pop_back();
    }
}

// Returns the renderer's slot, or -1 before registration has begun. A renderer that already has a
// matching slot keeps it, so adding it twice is harmless. The records in m_Data and the pointers
// in m_Renderers are parallel and must grow together. Texture references are not built here; a
// renderer that becomes active is marked for UpdateRendererSlice to do it.
int32_t TextureStreamingManager::AddRenderer(Renderer& renderer)
{
    if (!m_Registered)
        return -1;
    CompactData(kAddRendererCompaction);
    MakeDataUnique();
    int32_t slot = m_Scene.getRendererSlot != nullptr ? m_Scene.getRendererSlot(renderer) : -1;
    if (slot < 0 || static_cast<size_t>(slot) >= m_Renderers.size() || m_Renderers[static_cast<size_t>(slot)] != &renderer)
    {
        slot = static_cast<int32_t>(m_Renderers.size());
        m_Data->m_Renderers.push_back(StreamingRendererRecord{});
        m_Renderers.push_back(&renderer);
        if (m_Scene.setRendererSlot != nullptr)
            m_Scene.setRendererSlot(renderer, slot);
    }
    RefreshRendererRecord(renderer, m_Data->m_Renderers[static_cast<size_t>(slot)], false);
    return slot;
}

// Moves the last renderer into the freed slot in both parallel arrays and tells it its new slot.
// Slots held outside are therefore valid only until the next removal.
void TextureStreamingManager::RemoveRenderer(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_Renderers.size())
        return;
    MakeDataUnique();
    // The block is freed before the record is overwritten, since the record is what says where the
    // block lies.
    m_Data->FreeReferenceBlock(m_Data->m_Renderers[static_cast<size_t>(slot)]);
    Renderer* removed = m_Renderers[static_cast<size_t>(slot)];
    const size_t last = m_Renderers.size() - 1;
    if (static_cast<size_t>(slot) != last)
    {
        m_Data->m_Renderers[static_cast<size_t>(slot)] = m_Data->m_Renderers[last];
        m_Renderers[static_cast<size_t>(slot)] = m_Renderers[last];
        if (m_Scene.setRendererSlot != nullptr)
            m_Scene.setRendererSlot(*m_Renderers[static_cast<size_t>(slot)], slot);
    }
    m_Data->m_Renderers.pop_back();
    m_Renderers.pop_back();
    if (m_Scene.setRendererSlot != nullptr)
        m_Scene.setRendererSlot(*removed, -1);
}

// Swaps in a compacted copy and drops this owner's reference to the old data, which a running job
// can go on reading. m_Streamed and m_Renderers are not adjusted here, so the copy has to keep the
// texture and renderer indices.
void TextureStreamingManager::CompactData(float threshold)
{
    if (!m_Data->NeedsCompaction(threshold))
        return;
    TextureStreamingData* compact = m_Data->CloneCompacted();
    m_Data->Release();
    m_Data = compact;
}

void TextureStreamingManager::RefreshRendererRecord(Renderer& renderer, StreamingRendererRecord& record, bool force)
{
    const bool active = m_Scene.isRendererActive != nullptr && m_Scene.isRendererActive(renderer);
    if (active)
    {
        // The old active bit must be read before it is set below, as the change from inactive to
        // active is what asks for new texture references. With force, an active renderer is marked
        // as well.
        if ((record.countAndFlags & kStreamingRendererActiveBit) == 0 || force)
            record.countAndFlags |= kStreamingRendererRebuildBit;
        record.countAndFlags |= kStreamingRendererActiveBit;
    }
    else
        record.countAndFlags &= ~kStreamingRendererActiveBit;
}

// An ID that no longer leads to a live texture is ignored. The pointer comparison also rejects
// textures in the other list, whose index would otherwise point at some unrelated streamed record.
void TextureStreamingManager::AddTextureRef(int32_t instanceID, float uvDensity, dynamic_array<StreamingTextureRef>& refs) const
{
    Object* object = FindLiveObject(instanceID);
    if (object == nullptr || !object->Is<Texture2D>())
        return;
    const Texture2D& texture = static_cast<const Texture2D&>(*object);
    const int32_t index = texture.GetStreamingIndex();
    if (!TextureStreams(texture) || index < 0 || static_cast<size_t>(index) >= m_Streamed.size()
        || m_Streamed[static_cast<size_t>(index)] != &texture)
        return;
    refs.push_back(StreamingTextureRef{index, uvDensity});
}

// Replaces the renderer's reference block with a newly collected one. The record must lie in data
// that has already been made unique, as both callers ensure. With nothing collected, the old block
// is still freed and none is allocated.
void TextureStreamingManager::BuildRendererTextureRefs(Renderer& renderer, StreamingRendererRecord& record)
{
    dynamic_array<StreamingTextureRef> refs(kMemTextureStreaming);
    if (m_Scene.collectTextureRefs != nullptr)
        m_Scene.collectTextureRefs(renderer, refs);
    m_Data->FreeReferenceBlock(record);
    if (refs.empty())
        return;
    // The count shares one word with the flag bits, so it is limited to its mask and references
    // beyond that are left out.
    const int32_t count = static_cast<int32_t>(std::min<size_t>(refs.size(), kStreamingRendererCountMask));
    record.firstReference = m_Data->AllocateReferenceBlock(count);
    std::copy(refs.begin(), refs.begin() + count, m_Data->m_References.begin() + record.firstReference);
    record.countAndFlags = (record.countAndFlags & ~kStreamingRendererCountMask) | static_cast<uint32_t>(count);
}

// Rebuilds the references of the renderer at once instead of waiting for its slice to come round,
// then clears the rebuild mark so that the slice update doesn't repeat the work. An owner that is
// 0, not found or not registered is ignored.
void TextureStreamingManager::MaterialTexturesChanged(int32_t ownerRendererID)
{
    if (!m_Active || ownerRendererID == 0 || m_Scene.findRenderer == nullptr || m_Scene.getRendererSlot == nullptr)
        return;
    Renderer* renderer = m_Scene.findRenderer(ownerRendererID);
    if (renderer == nullptr)
        return;
    const int32_t slot = m_Scene.getRendererSlot(*renderer);
    if (slot < 0 || static_cast<size_t>(slot) >= m_Renderers.size() || m_Renderers[static_cast<size_t>(slot)] != renderer)
        return;
    MakeDataUnique();
    StreamingRendererRecord& record = m_Data->m_Renderers[static_cast<size_t>(slot)];
    BuildRendererTextureRefs(*renderer, record);
    record.countAndFlags &= ~kStreamingRendererRebuildBit;
}

void TextureStreamingManager::UpdateRendererSlice(int32_t slice)
{
    MakeDataUnique();
    // Uses the same range formula as ComputeMipJobSlice, so the renderers refreshed here are the
    // ones the next job measures for that slice.
    const int64_t perSlice = std::max(1, m_Results->m_RenderersPerSlice);
    const int64_t first = static_cast<int64_t>(slice) * perSlice;
    const int64_t end = std::min<int64_t>(first + perSlice, static_cast<int64_t>(m_Renderers.size()));
    for (int64_t i = first; i < end; ++i)
    {
        Renderer& renderer = *m_Renderers[static_cast<size_t>(i)];
        StreamingRendererRecord& record = m_Data->m_Renderers[static_cast<size_t>(i)];
        RefreshRendererRecord(renderer, record, false);
        if ((record.countAndFlags & kStreamingRendererRebuildBit) != 0)
        {
            BuildRendererTextureRefs(renderer, record);
            record.countAndFlags &= ~kStreamingRendererRebuildBit;
        }
        // Bounds are read each time the slice comes round, because a renderer can move without its
        // references changing.
        if (m_Scene.getRendererBounds != nullptr)
            m_Scene.getRendererBounds(renderer, record.boundsCenter, record.boundsExtents);
    }
}

void TextureStreamingManager::RegisterScene(bool firstTime)
{
    m_Registered = true;
    if (firstTime)
    {
        dynamic_array<Object*> textures(kMemTextureStreaming);
        CollectLiveObjectsOfType(Texture2D::GetClassTypeStatic(), textures, true);
        // Loaded while streaming was off: on the device at full size.
        for (Object* object : textures)
            AddTextureAtLevel(static_cast<Texture2D&>(*object), 0);
    }
    if (m_Scene.collectSceneRenderers == nullptr)
        return;
    dynamic_array<Renderer*> renderers(kMemTextureStreaming);
    m_Scene.collectSceneRenderers(renderers);
    for (Renderer* renderer : renderers)
    {
        const int32_t slot = AddRenderer(*renderer);
        if (slot >= 0)
            RefreshRendererRecord(*renderer, m_Data->m_Renderers[static_cast<size_t>(slot)], false);
    }
}

// Makes the master texture limit the target for every used record and asks Update to bring the
// textures there. It writes the results, so the caller must have waited for the job.
void TextureStreamingManager::SwitchOffLevels()
{
    const uint8_t level = static_cast<uint8_t>(std::clamp(GetMasterTextureLimit(), 0, 255));
    const size_t count = std::min(m_Results->m_Combined.size(), m_Data->m_Textures.size());
    MakeResultsUnique();
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Data->m_Textures[i].pixelCount == kStreamingFreeRecordPixels)
            continue;
        m_Results->m_Combined[i].mergedLevel = level;
        m_Results->m_Combined[i].budgetedLevel = level;
    }
    m_NeedsReset = true;
}

// Switching on registers the scene's renderers, and the textures too on the first occasion.
// Switching off leaves m_Registered set, so textures go on being tracked and Update can still
// return them to their full levels.
void TextureStreamingManager::SetActive(bool active)
{
    if (active == m_Active)
        return;
    // The job writes the results these change.
    SyncJobGroup(m_JobFence);
    m_Active = active;
    if (GetGraphicsCaps().hasMipStreaming && active)
    {
        // Textures register once; later they register one by one as they load.
        RegisterScene(!m_EverRegistered);
        m_EverRegistered = true;
    }
    else
    {
        MakeResultsUnique();
        m_Results->Clear();
    }
    if (active)
        m_Registered = true;
    else
        SwitchOffLevels();
}

// A budget of 0 turns streaming off, just as SetActive(false) does for the levels, but keeps the
// registration and the active state.
void TextureStreamingManager::SetMemoryBudget(uint64_t bytes)
{
    if (bytes == m_Budget)
        return;
    SyncJobGroup(m_JobFence);
    m_Budget = bytes;
    if (bytes == 0)
        SwitchOffLevels();
}

int32_t TextureStreamingManager::GetRenderersPerFrame() const
{
    return m_Results->m_RenderersPerSlice;
}

void TextureStreamingManager::SetRenderersPerFrame(int32_t count)
{
    if (!GetGraphicsCaps().hasMipStreaming || !m_Active || count < 1)
        return;
    SyncJobGroup(m_JobFence);
    MakeResultsUnique();
    m_Results->m_RenderersPerSlice = count;
    m_Results->SetSliceCount(ComputeStreamingSliceCount(static_cast<int32_t>(m_Renderers.size()), count));
}

int32_t TextureStreamingManager::GetLoadedMipLevel(const Texture2D& texture) const
{
    const int32_t index = texture.GetStreamingIndex();
    if (!TextureStreams(texture) || index < 0 || static_cast<size_t>(index) >= m_Streamed.size()
        || m_Streamed[static_cast<size_t>(index)] != &texture)
        return 0;
    return std::max<int32_t>(0, m_Data->m_Textures[static_cast<size_t>(index)].loadedLevel);
}

// Fills in the job's input and returns whether there is anything to run. On false no reference has
// been taken, so the caller must not schedule the job.
bool TextureStreamingManager::SetUpMipJob(int32_t slice)
{
    if (m_Data->m_Textures.empty() || m_Data->m_Renderers.empty())
        return false;
    MakeResultsUnique();
    const int32_t maximum = GetStreamingMaxLevelReduction();
    const int32_t minimum = GetMasterTextureLimit();
    m_Results->m_MinimumLevel = static_cast<uint8_t>(std::clamp(minimum, 0, 255));
    m_Results->Resize(static_cast<int32_t>(m_Data->m_Textures.size()), static_cast<int32_t>(m_Data->m_Renderers.size()),
        static_cast<uint8_t>(std::clamp(maximum, 0, 255)));
    // The size of this list is the job's limit on how many changes it may pick, and clearing the
    // count drops the previous job's list. ApplyJobResults has to run before this.
    m_Results->m_Requests.resize_initialized(static_cast<size_t>(MaxFileIORequests()));
    m_Results->m_ListedCount = 0;

    // Resizing can change the number of slices, so a slice that no longer exists falls back to 0.
    m_JobData.slice = slice < m_Results->m_SliceCount ? slice : 0;
    m_JobData.budget = m_Budget;
    m_JobData.nonStreamedMemory = m_NonStreamedMemory;
    m_JobData.maximumLevel = maximum;
    m_JobData.minimumLevel = minimum;
    // Cameras are collected only if the quality setting asks for it. Otherwise the list stays
    // empty and the slice keeps its default levels.
    m_JobData.cameras.clear();
    const QualitySetting* quality = CurrentQuality();
    if (quality != nullptr && quality->streamingMipmapsAddAllCameras && m_Scene.collectCameras != nullptr)
        m_Scene.collectCameras(m_JobData.cameras);
    MakeDataUnique();
    // The job relies on these flags to skip unusable records, so they are brought up to date
    // before the data is shared with it.
    m_Data->RecomputeValidFlags();
    // The job gets its own reference, which ComputeMipJob releases at its end. From here on,
    // changes on this side must go through MakeDataUnique so that the job's snapshot stays as it
    // is.
    m_Data->Retain();
    m_JobData.data = m_Data;
    m_JobData.results = m_Results;
    m_JobData.completedOrder = nullptr;
    m_JobData.completedCombined = nullptr;
    return true;
}

void TextureStreamingManager::ApplyJobResults()
{
    if (m_JobData.completedCombined == nullptr)
        return;
    // Clearing the pointers makes sure one job's list is applied just once, even if no new job is
    // scheduled before the next call.
    m_JobData.completedCombined = nullptr;
    m_JobData.completedOrder = nullptr;
    // Uploads still under way use up part of the limit: with a limit of 16, 3 pending and 20
    // listed, 13 requests may be made.
    const int32_t allowed = std::clamp(MaxFileIORequests() - m_PendingUploads, 0, m_Results->m_ListedCount);
    MakeDataUnique();
    for (int32_t i = 0; i < allowed; ++i)
    {
        const int32_t index = m_Results->m_Requests[static_cast<size_t>(i)];
        // The list was made from an older snapshot, so a texture may have been removed since and
        // its entry is then null.
        if (index < 0 || static_cast<size_t>(index) >= m_Data->m_Textures.size()
            || static_cast<size_t>(index) >= m_Results->m_Combined.size() || static_cast<size_t>(index) >= m_Streamed.size()
            || m_Streamed[static_cast<size_t>(index)] == nullptr)
            continue;
        StreamingTextureRecord& record = m_Data->m_Textures[static_cast<size_t>(index)];
        const int32_t budgeted = m_Results->m_Combined[static_cast<size_t>(index)].budgetedLevel;
        if (record.requestedLevel != record.loadedLevel || budgeted == record.loadedLevel)
            continue;
        // The record changes only when the upload is accepted. After a refusal its levels stay
        // equal, so a later job can list the texture again.
        if (m_Upload.requestUploadWithSkip(*m_Streamed[static_cast<size_t>(index)], budgeted))
        {
            record.requestedLevel = static_cast<int8_t>(budgeted);
            ++m_PendingUploads;
        }
    }
}

void TextureStreamingManager::RestoreFullResolution()
{
    MakeDataUnique();
    const int32_t allowed = std::max(0, MaxFileIORequests() - m_PendingUploads);
    const int32_t level = std::max(0, GetMasterTextureLimit());
    const size_t count = m_Data->m_Textures.size();
    // The last job's order brings important and near textures back first. It is used only if it
    // covers exactly the records there are now; otherwise they are taken by index.
    const bool useOrder = m_Results->m_Order.size() == count;
    int32_t handled = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const int32_t index = useOrder ? m_Results->m_Order[k] : static_cast<int32_t>(k);
        if (index < 0 || static_cast<size_t>(index) >= count || static_cast<size_t>(index) >= m_Streamed.size()
            || m_Streamed[static_cast<size_t>(index)] == nullptr)
            continue;
        StreamingTextureRecord& record = m_Data->m_Textures[static_cast<size_t>(index)];
        if (record.loadedLevel == 0 || record.requestedLevel == 0)
            continue;
        if (handled > allowed)
            break;
        ++handled;
        if (m_Upload.requestUploadWithSkip(*m_Streamed[static_cast<size_t>(index)], level))
        {
            record.requestedLevel = static_cast<int8_t>(level);
            ++m_PendingUploads;
        }
    }
}

// Tells whether the reset has to go on. A texture whose upload hasn't finished still has its old
// loaded level and so counts as different. Where the results hold no entry, the record's own
// requested level is the target.
bool TextureStreamingManager::AnyLevelDiffersFromTarget() const
{
    for (size_t i = 0; i < m_Data->m_Textures.size(); ++i)
    {
        const StreamingTextureRecord& record = m_Data->m_Textures[i];
        if (record.pixelCount == kStreamingFreeRecordPixels)
            continue;
        const int32_t target = i < m_Results->m_Combined.size() ? m_Results->m_Combined[i].budgetedLevel : record.requestedLevel;
        if (record.loadedLevel != target)
            return true;
    }
    return false;
}

void TextureStreamingManager::Update()
{
    if (!m_Registered)
        return;
    // Everything below reads or changes what the job uses, so the wait comes first.
    SyncJobGroup(m_JobFence);
    if (m_JobData.data != nullptr)
    {
        // Only when the job never ran (no queue and no worker): drop its reference.
        m_JobData.data->Release();
        m_JobData.data = nullptr;
    }
    if (m_PendingUploads != 0)
    {
        MakeDataUnique();
        // The count is rebuilt from the records instead of being decremented, so a texture removed
        // during its upload drops out by itself. This must precede ApplyJobResults, which works
        // out its allowance from the count.
        m_PendingUploads = 0;
        for (size_t i = 0; i < m_Data->m_Textures.size() && i < m_Streamed.size(); ++i)
        {
            StreamingTextureRecord& record = m_Data->m_Textures[i];
            if (record.pixelCount == kStreamingFreeRecordPixels || record.requestedLevel == record.loadedLevel
                || m_Streamed[i] == nullptr)
                continue;
            if (m_Upload.isUploadDone(*m_Streamed[i]))
                record.loadedLevel = record.requestedLevel;
            else
                ++m_PendingUploads;
        }
    }
    if (IsStreamingEnabled())
    {
        ApplyJobResults();
        CompactData(kUpdateCompaction);
        if (m_Results->WastedFraction() > kUpdateCompaction)
        {
            MakeResultsUnique();
            m_Results->ShrinkToFit();
        }
        // The slices take turns, one per call, so with 4 slices every renderer is measured again
        // after 4 calls. The index also returns to 0 if the number of slices has shrunk.
        if (m_NextSlice >= std::max(1, m_Results->m_SliceCount))
            m_NextSlice = 0;
        UpdateRendererSlice(m_NextSlice);
        if (SetUpMipJob(m_NextSlice))
            ScheduleJob(m_JobFence, &ComputeMipJob, &m_JobData);
        ++m_NextSlice;
        return;
    }
    if (m_NeedsReset)
    {
        RestoreFullResolution();
        // The reset is tried again on later calls until every texture has reached its target,
        // since one call can't start more uploads than the limit leaves room for.
        m_NeedsReset = AnyLevelDiffersFromTarget();
    }
}
