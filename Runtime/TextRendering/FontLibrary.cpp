/*
 * Owns the one shared FreeType library, whose memory comes from the engine's allocator under the
 * font label. InitFontLibrary must run before the handle is used, and ShutdownFontLibrary clears
 * the state so that it can be started again. Each destroyed library raises a generation number, by
 * which holders of faces can tell that theirs are gone.
 */
#include "Runtime/TextRendering/FontLibrary.h"

#include FT_MODULE_H
#include FT_BITMAP_H

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/TextRendering/SystemFontIndex.h"

namespace TextRendering
{
namespace
{
constexpr size_t kFontAllocAlignment = 16;

FT_Library gLibrary = nullptr;
FT_Memory gMemory = nullptr;
bool gLibraryCreated = false;
uint32_t gLibraryGeneration = 0;
FT_Bitmap gGrayBitmap;
bool gGrayBitmapInitialized = false;

void* FontLibraryAlloc(FT_Memory, long size)
{
    return AllocateWithLabel(static_cast<size_t>(size), kMemFont, kFontAllocAlignment, __FILE__, __LINE__);
}

void FontLibraryFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}

void* FontLibraryRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, static_cast<size_t>(newSize), kFontAllocAlignment, kMemFont, kAllocateOptionNone, __FILE__,
                               __LINE__);
}

int CreateFontLibrary()
{
    void* record = AllocateWithLabelAndOptions(32, kFontAllocAlignment, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                               __LINE__);
    if (record == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    static_assert(sizeof(FT_MemoryRec_) <= 32, "the memory record must fit its 32-byte block");
    // The library uses these callbacks for its whole life, so the record may be freed only after
    // FT_Done_Library.
    gMemory = new (record) FT_MemoryRec_{nullptr, FontLibraryAlloc, FontLibraryFree, FontLibraryRealloc};
    FT_Error error = FT_New_Library(gMemory, &gLibrary);
    if (error != 0)
    {
        FreeWithLabel(gMemory, kMemFont);
        gMemory = nullptr;
        gLibrary = nullptr;
        return error;
    }
    // A library made by FT_New_Library has no font drivers or renderers until modules are added.
    FT_Add_Default_Modules(gLibrary);
    return 0;
}
}

int InitFontLibrary()
{
    if (gLibraryCreated)
        return gLibrary != nullptr ? 0 : FT_Err_Invalid_Library_Handle;
    int error = CreateFontLibrary();
    if (error != 0)
        ErrorString("Could not initialize FreeType");
    // Set on failure too: later calls then report an invalid handle without trying again, until a
    // shutdown clears the flag.
    gLibraryCreated = true;
    return error;
}

void ShutdownFontLibrary()
{
    if (gGrayBitmapInitialized)
    {
        // Freeing the bitmap's buffer needs the library, so this comes before FT_Done_Library.
        if (gLibrary != nullptr)
            FT_Bitmap_Done(gLibrary, &gGrayBitmap);
        gGrayBitmapInitialized = false;
    }
    // Faces of the index are closed only by their fonts; the index itself holds paths.
    ShutdownSystemFonts();
    if (gLibraryCreated)
    {
        if (gLibrary != nullptr)
        {
            FT_Done_Library(gLibrary);
            FreeWithLabel(gMemory, kMemFont);
            // The faces still open were closed with the library; the new number keeps
            // FontFaceCache from closing them again.
            ++gLibraryGeneration;
        }
        gLibrary = nullptr;
        gMemory = nullptr;
        gLibraryCreated = false;
    }
}

FT_Library GetFontLibrary()
{
    return gLibrary;
}

uint32_t GetFontLibraryGeneration()
{
    return gLibraryGeneration;
}

// Modes 0 and 3 load alike, and an unknown mode is reported and then treated like them.
FT_Int32 GetLoadFlagsForRenderingMode(int mode)
{
    switch (mode)
    {
        case 0: return FT_LOAD_NO_HINTING;
        case 1: return FT_LOAD_DEFAULT;
        case 2: return FT_LOAD_TARGET_MONO;
        case 3: return FT_LOAD_NO_HINTING;
        default:
            ErrorString("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}

FT_Bitmap* GetGrayConversionBitmap()
{
    // Initialised once, because repeating FT_Bitmap_Init would lose the buffer the bitmap holds.
    if (!gGrayBitmapInitialized)
    {
        FT_Bitmap_Init(&gGrayBitmap);
        gGrayBitmapInitialized = true;
    }
    return &gGrayBitmap;
}
}
