#include "Runtime/Serialize/SerializedFileOpening.h"

#include <strings.h>

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
// The images loaded whole, by slot.
const char* const kLoadedImageSuffixes[] = {"resG", "res"};
}

bool IsBuiltinResourcesName(const char* pathName)
{
    return pathName != nullptr &&
           (strcasecmp(pathName, "library/orvan default resources") == 0 || strcasecmp(pathName, "library/orvan editor resources") == 0);
}

SerializedFile* OpenSerializedFileWithResourceImages(const char* pathName, const core::string& path, int32_t* loadError)
{
    if (!IsFileCreated(path))
        return nullptr;
    const uint32_t options = IsBuiltinResourcesName(pathName) ? static_cast<uint32_t>(kLoadBuiltinResources) : 0u;
    SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
    if (file == nullptr)
        return nullptr;

    ResourceImage* images[kResourceImageCount] = {};
    for (size_t slot = 0; slot < sizeof(kLoadedImageSuffixes) / sizeof(kLoadedImageSuffixes[0]); ++slot)
    {
        const core::string imagePath = CoreStringConcatCStr(CoreStringConcatCStr(path, "."), kLoadedImageSuffixes[slot]);
        if (IsFileCreated(imagePath))
            images[slot] = ORVAN_NEW(ResourceImage, kMemFile, imagePath.c_str());
    }
    const int result = file->Open(path.c_str(), images, kPersistentFileCacheSize, false, options, 0, -1);
    // A file that failed before taking its images leaves them here.
    for (ResourceImage*& image : images)
        if (image != nullptr)
            ORVAN_DELETE(image, kMemFile);
    if (loadError != nullptr)
        *loadError = result;
    if (result != kSerializedFileLoadErrorNone)
    {
        file->Release();
        return nullptr;
    }
    return file;
}
