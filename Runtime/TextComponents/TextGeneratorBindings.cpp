/*
 * Exposes native text layout to the managed text generator. Managed code holds a
 * TextGeneratorResults as an integer handle: Internal_Create makes it, the populate call fills it,
 * the getters read the last layout from it, and Internal_Destroy frees it. The results object is
 * the state shared by these calls, so a populate call has to come before the getters have anything
 * useful to return.
 */
#include <cstdint>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Scripting/ManagedListFill.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/TextComponents/TextUtf16.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/PopulateTextGenerator.h"

using TextRendering::TextGeneratorResults;

namespace
{
constexpr const char* kTextModuleImage = "OrvanEngine.TextRenderingModule.dll";

// The cast from the handle is unchecked: self must carry a pointer that came from Internal_Create
// and has not been destroyed yet.
TextGeneratorResults& GeneratorResults(ScriptingObjectRef self)
{
    return *static_cast<TextGeneratorResults*>(RequireNativeHandle(self));
}

// Ownership passes to the managed caller, which must give the handle back to Internal_Destroy.
// Both sides use kMemFont, and the two labels have to stay the same.
intptr_t TextGenerator_Internal_Create()
{
    return reinterpret_cast<intptr_t>(ORVAN_NEW(TextGeneratorResults, kMemFont));
}

void TextGenerator_Internal_Destroy(intptr_t handle)
{
    // A zero handle is ignored, so a generator that never got its native object can still be
    // destroyed. A nonzero handle may be passed in just once.
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<TextGeneratorResults*>(handle), kMemFont);
}

bool TextGenerator_Populate_Internal_Injected(ScriptingObjectRef self, ScriptingStringPtr text, ScriptingObjectRef font, const void* color,
    int32_t fontSize, float unitScale, float lineSpacing, int32_t fontStyle, bool richText, bool bestFit, int32_t bestFitMin,
    int32_t bestFitMax, int32_t heightMode, int32_t widthMode, bool measureUnbounded, int32_t anchor, float extentsX, float extentsY,
    float pivotX, float pivotY, bool keepLinesBelow, bool alignToGlyphs, uint32_t* errors)
{
    TextGeneratorResults& results = GeneratorResults(self);
    TextRendering::TextGenerationSettings settings;
    // The font is resolved through its instance ID and checked by type, so an ID that belongs to
    // another kind of object gives a null font in the settings.
    settings.font = dynamic_object_cast<TextRendering::Font>(InstanceIdToObject(GetInstanceIDFromScriptingWrapper(font)));
    settings.color = ColorRGBA32(ReadValueArg<ColorRGBAf>(color));
    settings.fontSize = fontSize;
    settings.unitScale = unitScale;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = fontStyle;
    settings.richText = richText;
    settings.bestFit = bestFit;
    settings.bestFitMinSize = bestFitMin;
    settings.bestFitMaxSize = bestFitMax;
    settings.heightMode = heightMode;
    settings.widthMode = widthMode;
    settings.measureUnbounded = measureUnbounded;
    settings.anchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.keepLinesBelow = keepLinesBelow;
    settings.alignToGlyphs = alignToGlyphs;
    // The text goes from a managed string to UTF-8 and then to UTF-16 units. The layout call
    // receives a bare pointer into units, so that local has to outlive the call.
    ManagedStringArg managed(text);
    const core::string& utf8 = managed.Str();
    TextRenderingPrivate::Utf16Text units(utf8.c_str(), utf8.size());
    // Layout writes its error bits to a local, which lets the caller pass null for errors. When
    // errors is given it is written whether or not the layout succeeded.
    uint32_t layoutErrors = 0;
    bool valid = TextRendering::PopulateTextGenerator(results, units.Data(), units.Length(), settings, layoutErrors);
    if (errors != nullptr)
        *errors = layoutErrors;
    return valid;
}

// Copies one result array into a managed list. The records are passed as raw memory with a stride
// of sizeof(T), so T must keep the same field layout as the managed class named by className.
template<class T>
void FillRecords(ScriptingObjectRef list, const dynamic_array<T>& records, const char* nullMessage, const char* className)
{
    // The callers evaluate GeneratorResults(self) for the argument first, so the handle is
    // resolved before a null list is reported.
    if (list == nullptr)
        RaiseManagedException(CreateArgumentException("%s", nullMessage));
    FillManagedList(list, records.data(), records.size(), sizeof(T), ManagedRecordClass{kTextModuleImage, "OrvanEngine", className});
}

void TextGenerator_GetVerticesInternal(ScriptingObjectRef self, ScriptingObjectRef vertices)
{
    FillRecords(vertices, GeneratorResults(self).vertices, "The vertices list cannot be null", "UIVertex");
}

void TextGenerator_GetCharactersInternal(ScriptingObjectRef self, ScriptingObjectRef characters)
{
    FillRecords(characters, GeneratorResults(self).characters, "The characters list cannot be null", "UICharInfo");
}

void TextGenerator_GetLinesInternal(ScriptingObjectRef self, ScriptingObjectRef lines)
{
    FillRecords(lines, GeneratorResults(self).lines, "The lines list cannot be null", "UILineInfo");
}

int32_t TextGenerator_get_characterCount(ScriptingObjectRef self)
{
    const TextGeneratorResults& results = GeneratorResults(self);
    // While the results are not marked valid the count is 0, whatever the array still holds.
    return results.valid ? int32_t(results.characters.size()) : 0;
}

int32_t TextGenerator_get_lineCount(ScriptingObjectRef self)
{
    const TextGeneratorResults& results = GeneratorResults(self);
    return results.valid ? int32_t(results.lines.size()) : 0;
}

void TextGenerator_get_rectExtents_Injected(ScriptingObjectRef self, void* out)
{
    const TextGeneratorResults& results = GeneratorResults(self);
    // The rectangle starts at the origin; the results contribute just the width and height.
    WriteValueResult(out, Rectf(0, 0, results.extentWidth, results.extentHeight));
}
}

void RegisterTextGeneratorBindings()
{
    // The names must match the managed declarations, and a wrapper's parameters must keep the
    // order and types declared there.
    RegisterInternalCall("OrvanEngine.TextGenerator::Internal_Create", &TextGenerator_Internal_Create);
    RegisterInternalCall("OrvanEngine.TextGenerator::Internal_Destroy", &TextGenerator_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.TextGenerator::Populate_Internal_Injected", &TextGenerator_Populate_Internal_Injected);
    RegisterInternalCall("OrvanEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
    RegisterInternalCall("OrvanEngine.TextGenerator::GetCharactersInternal", &TextGenerator_GetCharactersInternal);
    RegisterInternalCall("OrvanEngine.TextGenerator::GetLinesInternal", &TextGenerator_GetLinesInternal);
    RegisterInternalCall("OrvanEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
    RegisterInternalCall("OrvanEngine.TextGenerator::get_lineCount", &TextGenerator_get_lineCount);
    RegisterInternalCall("OrvanEngine.TextGenerator::get_rectExtents_Injected", &TextGenerator_get_rectExtents_Injected);
}
