/*
 * Connects the scripting calls for image encoding and loading to the native texture code. Each
 * call resolves the managed wrapper to a texture, converts between managed arrays and native byte
 * buffers, and leaves the image work to EncodeTo or LoadImageIntoTexture. Helpers pass exceptions
 * back as values, so the entry points raise them once native buffers have been destroyed.
 */
#include "Runtime/ImageConversion/ImageConversionBindings.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ImageConversion/TextureEncoding.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// A wrapper around a native object of another type also gives null, through the dynamic_cast. The
// callers treat that like a missing texture.
Texture2D* NativeTexture(ScriptingObjectRef wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return dynamic_cast<Texture2D*>(GetCachedPtr(wrapper));
}

// The bytes as a new managed byte array; the exception when the runtime has no byte class.
ScriptingArrayPtr ToManagedBytes(const dynamic_array<uint8_t>& bytes, ScriptingExceptionPtr& exception)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr byteClass = manager != nullptr ? manager->GetCommonClasses().byte : nullptr;
    if (byteClass == nullptr)
    {
        exception = CreateArgumentException("%s", "Cannot unmarshal. No scripting class type for element!");
        return nullptr;
    }
    ScriptingArrayPtr array = NewScriptingArray(byteClass, bytes.size());
    // An empty buffer skips the copy and still returns an array of length 0, which scripts can
    // tell apart from null.
    if (array != nullptr && !bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}
}

bool CheckTextureReadable(const Texture2D& texture, ScriptingExceptionPtr& outException)
{
    if (texture.IsReadable())
        return true;
    outException = CreateArgumentException(
        "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the "
        "Texture Import Settings.",
        texture.GetName());
    return false;
}

// When encoding itself fails, scripts get null without an exception, because EncodeTo has already
// logged the reason.
ScriptingArrayPtr ImageConversion_EncodeToJPG(ScriptingObjectRef wrapper, int32_t quality)
{
    Texture2D* texture = NativeTexture(wrapper);
    if (texture == nullptr)
        return nullptr;
    // Exceptions are collected here and not raised on the spot, since raising inside the block
    // below would skip the destructor of the byte buffer.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingArrayPtr result = nullptr;
    if (CheckTextureReadable(*texture, exception))
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // The clamp comes before the unsigned cast, so -5 becomes 0 and does not wrap to a huge
        // number.
        if (EncodeTo(*texture, bytes, kTextureEncodeJPG, static_cast<uint32_t>(std::clamp(quality, 0, 100))))
            result = ToManagedBytes(bytes, exception);
    }
    // Raised after every native temporary is gone: raising does not return.
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

bool ImageConversion_LoadImage(ScriptingObjectRef wrapper, ScriptingArrayPtr data, bool markNonReadable)
{
    Texture2D* texture = NativeTexture(wrapper);
    // Raising doesn't return, so the code below can rely on a texture. No native buffer exists yet
    // at this point.
    if (texture == nullptr)
        RaiseManagedException(CreateArgumentNullException("tex"));
    bool loaded = false;
    {
        const dynamic_array<uint8_t> borrowed = BorrowManagedArray<uint8_t>(data);
        dynamic_array<uint8_t> bytes(kMemDynamicArray);
        bytes.assign(borrowed.begin(), borrowed.end());
        // The format has to be read before loading, because the load may reinitialise the texture
        // with another one.
        const int32_t format = texture->GetTextureFormat();
        // Formats 10 to 12 ask for compression. DecodeImageIntoTexture tests the request only
        // against 0, and a compressed result is DXT5 whichever of the three the texture had.
        const int32_t compression = format >= 10 && format <= 12 ? 2 : 0;
        loaded = LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), compression, markNonReadable);
    }
    return loaded;
}

// The names must match the managed declarations exactly, and the function signatures must agree
// with them.
void RegisterImageConversionBindings()
{
    RegisterInternalCall("OrvanEngine.ImageConversion::EncodeToJPG", &ImageConversion_EncodeToJPG);
    RegisterInternalCall("OrvanEngine.ImageConversion::LoadImage", &ImageConversion_LoadImage);
}
