/*
 * Answers a program's lookups by name from one property sheet: each method asks the services for
 * an index in the section of its kind, then reads the entry at that index, and a negative index
 * means the sheet lacks the name.
 */
#include "Runtime/GfxDevice/SheetPropertySource.h"

// Value kinds and the sheet's first three sections are numbered alike.
static_assert(int(kProgramValueFloat) == int(kSheetKindFloat) && int(kProgramValueVector) == int(kSheetKindVector) &&
              int(kProgramValueMatrix) == int(kSheetKindMatrix));

// The kind is passed on as the section number, which the assertion above makes valid. On a miss
// outCount is left unwritten, so callers must test the pointer first.
const void* SheetPropertySource::FindValues(int32_t name, ProgramValueKind kind, int32_t* outCount) const
{
    const int index = m_Services.FindProperty(m_Sheet, name, kind);
    if (index < 0)
        return nullptr;
    const SheetProperty property = m_Services.PropertyAt(m_Sheet, kind, index);
    *outCount = static_cast<int32_t>(property.arrayLength);
    return m_Services.ValueFloats(m_Sheet, property.valueOffset);
}

bool SheetPropertySource::FindTexture(int32_t name, TextureID* outTexture, int32_t* outDimension, bool* outMultisampled) const
{
    const int index = m_Services.FindProperty(m_Sheet, name, kSheetKindTexture);
    if (index < 0)
        return false;
    const SheetTexture texture = m_Services.TextureAt(m_Sheet, index);
    *outTexture = texture.textureID;
    *outDimension = texture.dimension;
    *outMultisampled = texture.multisampled;
    return true;
}

// Gives -1 when the sheet has no such texture, so -1 cannot be taken as a default texture's name.
int32_t SheetPropertySource::FindTextureDefaultName(int32_t name) const
{
    const int index = m_Services.FindProperty(m_Sheet, name, kSheetKindTexture);
    return index < 0 ? -1 : m_Services.TextureAt(m_Sheet, index).defaultTextureName;
}

bool SheetPropertySource::FindBuffer(int32_t name, uint64_t* outHandle) const
{
    const int index = m_Services.FindProperty(m_Sheet, name, kSheetKindBuffer);
    if (index < 0)
        return false;
    *outHandle = m_Services.BufferAt(m_Sheet, index);
    return true;
}
