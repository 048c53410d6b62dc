#pragma once
// The image-conversion internal calls: "OrvanEngine.ImageConversion::EncodeToJPG" and
// "OrvanEngine.ImageConversion::LoadImage".
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class Texture2D;

void RegisterImageConversionBindings();

// Null wrapper or texture: null. A texture scripts may not read raises the readability
// ArgumentException; quality is kept within 0..100.
ScriptingArrayPtr ImageConversion_EncodeToJPG(ScriptingObjectRef texture, int32_t quality);
// A null texture raises ArgumentNullException for "tex"; a null array loads as empty bytes.
bool ImageConversion_LoadImage(ScriptingObjectRef texture, ScriptingArrayPtr data, bool markNonReadable);

// True when scripts may read the texture; otherwise `outException` gets the readability exception.
bool CheckTextureReadable(const Texture2D& texture, ScriptingExceptionPtr& outException);
