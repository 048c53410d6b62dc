// The validating render-target and render-pass entries every device shares, and the render-pass
// emulation for devices without native passes: each subpass becomes one SetRenderTargets with
// computed actions, first-use clears become one ClearTargets, inputs are published for
// framebuffer fetch and resolves run when the pass ends.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
void ReportPassError(const char* message) { DebugStringToFile(message, "", 0, kError); }

// The first subpass index meaning "not used yet".
constexpr int32_t kUnusedFirstUse = 0x7FFFFFF;

// How one attachment is used across a whole pass. BeginRenderPass fills these in for all subpasses
// before it picks an action, because the right action for a subpass depends on uses both before
// and after it.
struct AttachmentUsage
{
    // First and last use count binding as a colour or depth target. Reading as an input only sets
    // usedAsInput and moves neither index.
    int32_t firstUse = kUnusedFirstUse;
    int32_t lastUse = 0;
    bool usedAsInput = false;
};

// Turns the action asked for the whole pass into the one for a single subpass. A clear or
// don't-care applies at the first use only. Repeating it later would wipe what earlier subpasses
// drew, so later ones load instead.
int32_t ResolveLoadAction(int32_t load, int32_t subPass, const AttachmentUsage& usage)
{
    // With a clear and uses in subpasses 1 and 3, firstUse is 1: subpass 1 clears (1 > 1 is false)
    // and subpass 3 loads.
    if ((load == kLoadActionClear || load == kLoadActionDontCare) && subPass > usage.firstUse)
        return kLoadActionLoad;
    return load;
}

// The counterpart for stores: contents may be dropped only when nothing later in the pass needs
// them.
int32_t ResolveStoreAction(int32_t store, int32_t subPass, const AttachmentUsage& usage)
{
    // Resolves happen when the pass ends; within it the contents are stored.
    if (store == kStoreActionResolve || store == kStoreActionStoreAndResolve)
        return kStoreActionStore;
    // With lastUse 3, a don't-care becomes a store in subpass 1 and stays a don't-care in subpass
    // 3. An attachment that is an input anywhere in the pass is stored in each subpass that binds
    // it, since the input is read as a texture.
    if (store == kStoreActionDontCare && (subPass != usage.lastUse || usage.usedAsInput))
        return kStoreActionStore;
    return store;
}

// The sign is tested first, so a negative index is never cast to a huge unsigned value.
bool IndexInRange(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Every attachment index the pass names must exist, and a subpass binds at most eight colour
// targets and eight inputs.
bool CheckAttachmentIndices(const RenderPassSetup& setup)
{
    const size_t count = setup.attachments.size();
    // -1 means the pass has no depth attachment; any other value must be a real index.
    if (setup.depthAttachment != -1 && !IndexInRange(setup.depthAttachment, count))
    {
        ReportPassError(FormatString("BeginRenderPass: Depth attachment index %d is out of range (%d attachments)", setup.depthAttachment,
            static_cast<int>(count)).c_str());
        return false;
    }
    for (size_t j = 0; j < setup.subPasses.size(); ++j)
    {
        const RenderPassSubPass& subPass = setup.subPasses[j];
        if (subPass.colors.size() > kMaxSupportedRenderTargets || subPass.inputs.size() > kMaxInputAttachments)
        {
            ReportPassError(FormatString("BeginRenderPass: Subpass %d uses more than 8 color or input attachments", static_cast<int>(j)).c_str());
            return false;
        }
        // Colours and inputs obey the same range rule, so one loop walks both lists through
        // pointers, without copying them.
        for (const dynamic_array<int32_t>* list : {&subPass.colors, &subPass.inputs})
        {
            for (int32_t index : *list)
            {
                if (!IndexInRange(index, count))
                {
                    ReportPassError(FormatString("BeginRenderPass: Attachment index %d in subpass %d is out of range (%d attachments)", index,
                        static_cast<int>(j), static_cast<int>(count)).c_str());
                    return false;
                }
            }
        }
    }
    return true;
}

// Checks the whole description and reports the first problem found. It changes no device state, so
// the caller can simply give up when it returns false.
bool CheckAttachments(const RenderPassSetup& setup)
{
    if (setup.attachments.empty())
    {
        ReportPassError("BeginRenderPass: No attachments specified");
        return false;
    }
    if (setup.subPasses.empty())
    {
        ReportPassError("BeginRenderPass: No subpasses specified");
        return false;
    }
    const RenderSurfaceBase* reference = nullptr;
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderSurfaceBase* surface = setup.attachments[i].surface;
        if (surface == nullptr)
        {
            ReportPassError("BeginRenderPass: Attachment surface == NULL");
            return false;
        }
        // The reference is the first surface with a real size; while it has a zero width or
        // height, the next surface replaces it. For 0x0, 1920x1080 and 1280x720, the second
        // becomes the reference and the third is reported as attachment 2.
        if (reference == nullptr || reference->width == 0 || reference->height == 0)
            reference = surface;
        // A surface without a size takes no part in the size and sample comparison.
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != reference->width || surface->height != reference->height)
        {
            ReportPassError(FormatString("BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d", reference->width,
                reference->height, surface->width, surface->height, static_cast<int>(i)).c_str());
            return false;
        }
        if (surface->samples != reference->samples)
        {
            ReportPassError("BeginRenderPass: Attachment AA sample counts must match");
            return false;
        }
    }
    // This must come before the checks below, which use the depth and colour indices to read the
    // attachment list with no range test of their own.
    if (!CheckAttachmentIndices(setup))
        return false;
    if (setup.depthAttachment != -1 && setup.attachments[setup.depthAttachment].surface->colorSurface)
    {
        ReportPassError("BeginRenderPass: Cannot use color surface as depth attachment");
        return false;
    }
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        for (int32_t index : subPass.colors)
        {
            if (!setup.attachments[index].surface->colorSurface)
            {
                ReportPassError("BeginRenderPass: Cannot use depth surface as color attachment");
                return false;
            }
        }
    }
    return true;
}
}

// Checks the kinds of the targets, records the selected face, mip and slice, then hands over to
// SetRenderTargets. A rejected setup returns before anything is recorded, so the former targets
// and values stay in force.
void GfxDevice::ValidateAndSetRenderTargets(const RenderTargetSetup& setup)
{
    // The count bounds the loop below and the colour entries it reads, so it is checked first.
    if (setup.colorCount < 0 || setup.colorCount > kMaxSupportedRenderTargets)
    {
        ReportPassError(FormatString("SetRenderTargets: Color target count %d is out of range (max is 8)", setup.colorCount).c_str());
        return;
    }
    for (int i = 0; i < setup.colorCount; ++i)
    {
        // A null colour entry is refused with the same message, while a null depth target is
        // accepted below.
        if (setup.color[i] == nullptr || !setup.color[i]->colorSurface)
        {
            ReportPassError("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface)
    {
        ReportPassError("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_RenderTargetValues[0] = setup.cubeFace;
    m_StateChanged = true;
    m_RenderTargetValues[1] = setup.mipLevel;
    m_StateChanged = true;
    m_RenderTargetValues[2] = setup.depthSlice;
    m_StateChanged = true;
    SetRenderTargets(setup);
}

// Starts a pass from a checked description. The device keeps its own copy in m_RenderPass, because
// later NextSubPass and EndRenderPass calls read the pass from there and not from the caller's
// setup.
void GfxDevice::ValidateAndBeginRenderPass(const RenderPassSetup& setup)
{
    if (!CheckAttachments(setup))
        return;
    // The caller may pass m_RenderPass itself; then the lists are already in place and are not
    // copied onto themselves.
    if (&setup != &m_RenderPass)
    {
        m_RenderPass.subPasses = setup.subPasses;
        m_RenderPass.attachments = setup.attachments;
    }
    m_RenderPass.depthAttachment = setup.depthAttachment;
    m_DepthAttachmentIndex = setup.depthAttachment;
    // Set before the call below, since BeginRenderPass finishes by binding the subpass this index
    // names. Any value but -1 also marks the device as inside a pass.
    m_CurrentSubpass = 0;
    BeginRenderPass(m_RenderPass);
}

// Moves to the following subpass. With two subpasses the first call goes from 0 to 1 and binds it;
// a second call reaches 2 and only reports an error. The index is then still not -1, so the pass
// can be ended normally.
void GfxDevice::ValidateAndNextSubPass()
{
    if (m_CurrentSubpass == -1)
    {
        ReportPassError("NextSubPass: Not inside a renderpass");
        return;
    }
    ++m_CurrentSubpass;
    if (static_cast<size_t>(m_CurrentSubpass) < m_RenderPass.subPasses.size())
        NextSubPass();
    else
        ReportPassError("NextSubPass: Already at the last subpass");
}

void GfxDevice::ValidateAndEndRenderPass()
{
    if (m_CurrentSubpass == -1)
    {
        ReportPassError("EndRenderPass: Not inside a renderpass");
        return;
    }
    EndRenderPass();
    // Reset only after the resolves have run; from here on, next and end calls are refused until
    // another pass begins.
    m_CurrentSubpass = -1;
}

// Works in two sweeps: the first gathers the usage of each attachment over all subpasses, the
// second derives the load and store actions per subpass into m_SubPassActions. It then binds
// subpass 0 through NextSubPass.
void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    const int32_t subPassCount = static_cast<int32_t>(setup.subPasses.size());
    std::vector<AttachmentUsage> usage(setup.attachments.size());
    if (setup.depthAttachment != -1)
    {
        // The depth attachment counts as used by every subpass. With three subpasses its range is
        // 0 to 2, so a clear happens in subpass 0 and a don't-care store can take effect only in
        // subpass 2.
        usage[setup.depthAttachment].firstUse = 0;
        usage[setup.depthAttachment].lastUse = subPassCount - 1;
    }
    for (int32_t j = 0; j < subPassCount; ++j)
    {
        const RenderPassSubPass& subPass = setup.subPasses[j];
        for (int32_t index : subPass.inputs)
            usage[index].usedAsInput = true;
        for (int32_t index : subPass.colors)
        {
            // The large starting value of firstUse lets the minimum pick the first real use.
            usage[index].firstUse = std::min(usage[index].firstUse, j);
            usage[index].lastUse = std::max(usage[index].lastUse, j);
        }
    }

    m_SubPassActions.resize(subPassCount);
    for (int32_t j = 0; j < subPassCount; ++j)
    {
        const RenderPassSubPass& subPass = setup.subPasses[j];
        SubPassActions& actions = m_SubPassActions[j];
        // The new slots hold no defined values; the loop below writes each one.
        actions.colorLoad.resize_uninitialized(subPass.colors.size());
        actions.colorStore.resize_uninitialized(subPass.colors.size());
        for (size_t i = 0; i < subPass.colors.size(); ++i)
        {
            const int32_t index = subPass.colors[i];
            const RenderPassAttachment& attachment = setup.attachments[index];
            actions.colorLoad[i] = ResolveLoadAction(attachment.loadAction, j, usage[index]);
            actions.colorStore[i] = ResolveStoreAction(attachment.storeAction, j, usage[index]);
        }
        if (setup.depthAttachment != -1)
        {
            const RenderPassAttachment& depth = setup.attachments[setup.depthAttachment];
            actions.depthLoad = ResolveLoadAction(depth.loadAction, j, usage[setup.depthAttachment]);
            actions.depthStore = ResolveStoreAction(depth.storeAction, j, usage[setup.depthAttachment]);
        }
    }
    NextSubPass();
}

// Binds the targets of the current subpass with the actions worked out by BeginRenderPass, clears
// what is first used here, and publishes its inputs as global textures.
void GfxDevice::NextSubPass()
{
    // Both lists are indexed by the current subpass, so outside a pass or past its end this does
    // nothing.
    if (m_CurrentSubpass < 0 || static_cast<size_t>(m_CurrentSubpass) >= m_RenderPass.subPasses.size()
        || static_cast<size_t>(m_CurrentSubpass) >= m_SubPassActions.size())
        return;
    const RenderPassSubPass& subPass = m_RenderPass.subPasses[m_CurrentSubpass];
    const SubPassActions& actions = m_SubPassActions[m_CurrentSubpass];

    RenderTargetSetup setup;
    setup.colorCount = static_cast<int32_t>(subPass.colors.size());
    setup.flags = kRenderTargetFlagRenderPass;
    uint32_t clearFlags = 0;
    ColorRGBAf clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    float clearDepth = 0.0f;
    uint32_t clearStencil = 0;
    for (size_t i = 0; i < subPass.colors.size(); ++i)
    {
        const RenderPassAttachment& attachment = m_RenderPass.attachments[subPass.colors[i]];
        setup.color[i] = attachment.surface;
        setup.colorLoadAction[i] = static_cast<uint8_t>(actions.colorLoad[i]);
        setup.colorStoreAction[i] = static_cast<uint8_t>(actions.colorStore[i]);
        if (actions.colorLoad[i] == kLoadActionClear)
        {
            clearColor = ColorRGBAf(attachment.clearValue.color[0], attachment.clearValue.color[1], attachment.clearValue.color[2],
                attachment.clearValue.color[3]);
            clearFlags |= kGfxClearColor;
        }
        // One face, mip and slice serve the whole setup, and they come from the first colour
        // target. A subpass without colours keeps the defaults of RenderTargetSetup.
        if (i == 0)
        {
            setup.cubeFace = TargetSelectionCubeFace(attachment.targetSelection);
            setup.mipLevel = TargetSelectionMipLevel(attachment.targetSelection);
            setup.depthSlice = TargetSelectionDepthSlice(attachment.targetSelection);
        }
    }
    if (m_RenderPass.depthAttachment != -1)
    {
        const RenderPassAttachment& depth = m_RenderPass.attachments[m_RenderPass.depthAttachment];
        setup.depth = depth.surface;
        setup.depthLoadAction = static_cast<uint8_t>(actions.depthLoad);
        setup.depthStoreAction = static_cast<uint8_t>(actions.depthStore);
        // Depth and stencil share one load action, so a clear covers both.
        if (actions.depthLoad == kLoadActionClear)
        {
            clearFlags |= kGfxClearDepth | kGfxClearStencil;
            clearDepth = depth.clearValue.depthStencil.depth;
            clearStencil = depth.clearValue.depthStencil.stencil;
        }
        if (subPass.depthFlag)
            setup.flags |= kRenderTargetFlagSubpassDepth;
    }
    // The targets must be bound before the clear, which acts on the bound targets.
    ValidateAndSetRenderTargets(setup);
    if (clearFlags != 0)
        ClearTargets(clearFlags, clearColor, clearDepth, clearStencil);

    // This service may not be installed yet, in which case no input is published. An input slot
    // whose name is -1 is skipped too.
    void (*publish)(int32_t, TextureID) = GetGfxDeviceServices().setGlobalShaderTexture;
    for (size_t k = 0; k < subPass.inputs.size() && k < kMaxInputAttachments; ++k)
    {
        const RenderSurfaceBase* surface = m_RenderPass.attachments[subPass.inputs[k]].surface;
        if (publish != nullptr && surface != nullptr && m_FramebufferFetchNames[k] != -1)
            publish(m_FramebufferFetchNames[k], surface->textureID);
    }
}

// Runs the resolves that the per-subpass actions replaced with plain stores. It reads the
// attachments' own store actions, which were never changed.
void GfxDevice::EndRenderPass()
{
    for (const RenderPassAttachment& attachment : m_RenderPass.attachments)
    {
        if (attachment.storeAction != kStoreActionResolve && attachment.storeAction != kStoreActionStoreAndResolve)
            continue;
        RenderSurfaceBase* surface = attachment.surface;
        if (surface == nullptr || surface->resolveSurface == nullptr)
        {
            // A failed attachment is reported and skipped, so the remaining ones are still
            // resolved.
            ReportPassError("Error: Attempting to resolve render surface with no resolve target specified.");
            continue;
        }
        if (surface->samples <= 1)
        {
            ReportPassError("Error: Attempting to resolve a render surface that isn't antialiased.");
            continue;
        }
        if (surface->colorSurface)
            ResolveColorTarget(surface, surface->resolveSurface);
        else
            ResolveDepthToTexture(surface, surface->resolveSurface);
    }
}
