/*
 * Registers the abstract stream class and the seek-origin enum under System.IO in the core library
 * image. It holds no stream behaviour: the registered methods are pure virtual, so derived classes
 * supply it.
 */
#include "Zorbel/Corlib/Stream.h"

#include "Zorbel/Runtime.h"

namespace Managed::System::IO {

ZORBEL_CLASS_BEGIN(Stream, "System.IO", "Stream", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_CanRead, zorbel::kPublic)
    ZORBEL_METHOD(get_CanSeek, zorbel::kPublic)
    ZORBEL_METHOD(get_Length, zorbel::kPublic)
    ZORBEL_METHOD(Read, zorbel::kPublic)
    ZORBEL_METHOD(Seek, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System::IO

ZORBEL_ENUM_BEGIN(Managed::System::IO::SeekOrigin, "System.IO", "SeekOrigin", zorbel::CorlibImageDef)
    ZORBEL_ENUM_VALUE(Begin)
    ZORBEL_ENUM_VALUE(Current)
    ZORBEL_ENUM_VALUE(End)
ZORBEL_ENUM_END()
