/*
 * Connects text rendering to the rest of the engine: initialization installs the interface object,
 * the glyph texture service and callbacks for scene loads, periodic cleanup and graphics device
 * changes, and cleanup detaches them before deleting the objects. The interface methods mostly
 * forward to the text generator cache and its generators. Several of the callbacks end in clearing
 * that cache, since its layouts refer to glyph coordinates that a rebuilt texture changes.
 */
#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontTextureEvents.h"
#include "Runtime/TextRendering/FontTextureServices.h"
#include "Runtime/TextRendering/Texture2DGlyphTextures.h"

namespace TextRendering
{
namespace
{
// Created by TextRenderingModuleInitialize and deleted by TextRenderingModuleCleanup; null outside
// that span.
Texture2DGlyphTextures* gGlyphTextures = nullptr;
RegenerateTextComponentsFunc gRegenerateTextComponents = nullptr;

void ClearCacheOnSceneLoad()
{
    ClearTextGeneratorCache();
}

// A rebuilt glyph texture invalidates every laid-out text and every mesh made from one.
void RefreshAllTextUsers()
{
    // The cache goes first, so components regenerated below cannot pick up a layout with old glyph
    // coordinates.
    ClearTextGeneratorCache();
    if (gRegenerateTextComponents != nullptr)
        gRegenerateTextComponents();
}
}

void SetRegenerateTextComponentsFunc(RegenerateTextComponentsFunc func)
{
    gRegenerateTextComponents = func;
}

CachedTextGenerator* TextRenderingModule::GetCachedTextGenerator(const TextGeneratorRequest& request, Font& font)
{
    return TextRendering::GetCachedTextGenerator(request, &font);
}

Vector2f TextRenderingModule::CursorPosition(CachedTextGenerator& generator, const Rectf& rect, int characterIndex)
{
    return generator.CursorPosition(rect, characterIndex);
}

int TextRenderingModule::CharacterAtPosition(CachedTextGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    return generator.CharacterAtPosition(rect, point);
}

void TextRenderingModule::ClearTextGeneratorCache()
{
    // The qualifier is needed: the bare name would find this method and call it without end.
    TextRendering::ClearTextGeneratorCache();
}

// With advances of 5 and a width of 12 the sums are 5, 10 and 15, so the result is 2; text that
// exactly fills the width still fits. A zero advance met before the width is exceeded gives -1,
// and a count of 0 gives 0.
int32_t TextRenderingModule::CountFittingCharacters(Font& font, const uint16_t* text, int count, int size, uint32_t style, float width)
{
    font.EnsureGlyphs(text, count, 0, 0, nullptr, 0, 1.0f);
    float sum = 0;
    for (int i = 0; i < count; ++i)
    {
        float advance = font.GetGlyphAdvance(text[i], size, style, nullptr, 1.0f);
        if (advance == 0)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return count;
}

void TextRenderingModuleInitialize()
{
    SetTextRenderingInterface(ORVAN_NEW(TextRenderingModule, kMemFont));
    SetRefreshTextUsersFunc(&RefreshAllTextUsers);
    PlayerLoopFrameHooks& hooks = GetPlayerLoopCallbacks().hooks;
    // The hook holds a single function, so one that is already set is left alone; cleanup likewise
    // clears it only if it is this module's.
    if (hooks.cleanupCachedData == nullptr)
        hooks.cleanupCachedData = &PurgeUnusedTextGenerators;
    // Cleanup leaves this callback registered, so the check keeps a second initialization from
    // adding it twice.
    if (!GetGlobalCallbacks().levelLoaded.Contains(&ClearCacheOnSceneLoad))
        GetGlobalCallbacks().levelLoaded.Register(&ClearCacheOnSceneLoad);
    gGlyphTextures = ORVAN_NEW(Texture2DGlyphTextures, kMemFont);
    SetFontTextureServices(gGlyphTextures);
    // A new device has blank textures: every dynamic font packs its glyphs again. Before the
    // device goes, laid-out texts that name its glyph coordinates are dropped.
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    lifecycle.afterInitialization.Register(&RebuildAllDynamicFonts);
    lifecycle.beforeCleanup.Register(&TextRendering::ClearTextGeneratorCache);
}

void TextRenderingModuleCleanup()
{
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    lifecycle.afterInitialization.Unregister(&RebuildAllDynamicFonts);
    lifecycle.beforeCleanup.Unregister(&TextRendering::ClearTextGeneratorCache);
    PlayerLoopFrameHooks& hooks = GetPlayerLoopCallbacks().hooks;
    if (hooks.cleanupCachedData == &PurgeUnusedTextGenerators)
        hooks.cleanupCachedData = nullptr;
    // The service pointer is withdrawn before the object is deleted, so it cannot be left pointing
    // at freed memory.
    if (GetFontTextureServices() == gGlyphTextures)
        SetFontTextureServices(nullptr);
    ORVAN_DELETE(gGlyphTextures, kMemFont);
    gGlyphTextures = nullptr;
    SetRefreshTextUsersFunc(nullptr);
    // The pointer is read before the interface is cleared, as it is needed for the delete.
    ITextRendering* module = GetTextRenderingInterface();
    SetTextRenderingInterface(nullptr);
    ORVAN_DELETE(module, kMemFont);
    TextRendering::ClearTextGeneratorCache();
}

void RegisterTextRenderingModule()
{
    SetEngineModuleHooks(kEngineModule_TextRendering, EngineModuleHooks{&TextRenderingModuleInitialize, &TextRenderingModuleCleanup});
}
}
