#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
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

// Without the laid-out text cache each of its slots says once what it answers instead.
void ReportNoCache(const char* answer)
{
    LogMessageOnce(core::string("The laid-out text cache is not installed: ") + answer + ".", kLog, 0);
}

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
    if (gCacheHooks.getCachedTextGenerator == nullptr)
    {
        ReportNoCache("no laid-out text is found");
        return nullptr;
    }
    return gCacheHooks.getCachedTextGenerator(request, font);
}

Vector2f TextRenderingModule::CursorPosition(CachedTextGenerator& generator, const Rectf& rect, int characterIndex)
{
    if (gCacheHooks.cursorPosition == nullptr)
    {
        ReportNoCache("cursor positions answer the origin");
        return Vector2f(0, 0);
    }
    return gCacheHooks.cursorPosition(generator, rect, characterIndex);
}

int TextRenderingModule::CharacterAtPosition(CachedTextGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    if (gCacheHooks.characterAtPosition == nullptr)
    {
        ReportNoCache("no character is found at a position");
        return -1;
    }
    return gCacheHooks.characterAtPosition(generator, rect, point);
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
