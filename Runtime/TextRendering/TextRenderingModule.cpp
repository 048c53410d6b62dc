#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Player/EngineModuleRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontTextureEvents.h"
#include "Runtime/TextRendering/FontTextureServices.h"
#include "Runtime/TextRendering/Texture2DGlyphTextures.h"

namespace TextRendering
{
namespace
{
TextGeneratorCacheHooks gCacheHooks;
Texture2DGlyphTextures* gGlyphTextures = nullptr;

// A rebuilt glyph texture invalidates every cached layout.
void ClearCachedLayouts()
{
    if (gCacheHooks.clearTextGeneratorCache != nullptr)
        gCacheHooks.clearTextGeneratorCache();
}
}

void SetTextGeneratorCacheHooks(const TextGeneratorCacheHooks& hooks)
{
    gCacheHooks = hooks;
}

CachedTextGenerator* TextRenderingModule::GetCachedTextGenerator(const TextGeneratorRequest& request, Font& font)
{
    return gCacheHooks.getCachedTextGenerator != nullptr ? gCacheHooks.getCachedTextGenerator(request, font) : nullptr;
}

Vector2f TextRenderingModule::CursorPosition(CachedTextGenerator& generator, const Rectf& rect, int characterIndex)
{
    return gCacheHooks.cursorPosition != nullptr ? gCacheHooks.cursorPosition(generator, rect, characterIndex) : Vector2f(0, 0);
}

int TextRenderingModule::CharacterAtPosition(CachedTextGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    return gCacheHooks.characterAtPosition != nullptr ? gCacheHooks.characterAtPosition(generator, rect, point) : -1;
}

void TextRenderingModule::ClearTextGeneratorCache()
{
    ClearCachedLayouts();
}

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
    SetRefreshTextUsersFunc(&ClearCachedLayouts);
    gGlyphTextures = ORVAN_NEW(Texture2DGlyphTextures, kMemFont);
    SetFontTextureServices(gGlyphTextures);
    // A new device has blank textures: every dynamic font packs its glyphs again. Before the
    // device goes, laid-out texts that name its glyph coordinates are dropped.
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    lifecycle.afterInitialization.Register(&RebuildAllDynamicFonts);
    lifecycle.beforeCleanup.Register(&ClearCachedLayouts);
}

void TextRenderingModuleCleanup()
{
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    lifecycle.afterInitialization.Unregister(&RebuildAllDynamicFonts);
    lifecycle.beforeCleanup.Unregister(&ClearCachedLayouts);
    if (GetFontTextureServices() == gGlyphTextures)
        SetFontTextureServices(nullptr);
    ORVAN_DELETE(gGlyphTextures, kMemFont);
    gGlyphTextures = nullptr;
    SetRefreshTextUsersFunc(nullptr);
    ITextRendering* module = GetTextRenderingInterface();
    SetTextRenderingInterface(nullptr);
    ORVAN_DELETE(module, kMemFont);
}

void RegisterTextRenderingModule()
{
    SetEngineModuleHooks(kEngineModule_TextRendering, EngineModuleHooks{&TextRenderingModuleInitialize, &TextRenderingModuleCleanup});
}
}
