#pragma once
// The process-wide FreeType library. It allocates through the engine allocator under the font
// label, lives from the font class's start-up to its cleanup, and is used on the main thread only.
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace TextRendering
{
// Creates the library (once). Returns FreeType's error, or 7 when the memory record could not be
// allocated; failures are logged and leave every later face load failing.
int InitFontLibrary();
// Frees the gray-conversion bitmap, the library and the system font index.
void ShutdownFontLibrary();
// Null while the library is not created or its creation failed.
FT_Library GetFontLibrary();
// Changes whenever the library is destroyed: faces opened under an older one were closed with it.
uint32_t GetFontLibraryGeneration();

// The FreeType load flags of a font rendering mode (0 to 3). Another mode logs
// "Unknown font rendering mode." and loads without hinting.
FT_Int32 GetLoadFlagsForRenderingMode(int mode);
// The render mode a set of load flags asks for (bits 16 to 19).
inline FT_Render_Mode RenderModeOfLoadFlags(FT_Int32 loadFlags)
{
    return static_cast<FT_Render_Mode>((loadFlags >> 16) & 15);
}

// The one bitmap that non-gray glyphs are converted into; initialised on first use and reused.
FT_Bitmap* GetGrayConversionBitmap();
}
