// The stack-trace texts the native log asks managed code for.
#pragma once
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class StackTraceUtility final : public System::Object {
    ZORBEL_CLASS(StackTraceUtility, System::Object)
    static void SetProjectFolder(Ref<System::String> folder);
    // The managed frames of the calling thread, one line each.
    static Ref<System::String> ExtractStackTrace();
    // The innermost exception's "Type: message" and the chain's stack text; a null or non-exception object raises
    // ArgumentException.
    static void ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message,
                                                   Ref<System::String>& stackTrace);
    // Trims every line and drops the empty ones.
    static Ref<System::String> PostprocessStacktrace(Ref<System::String> text, bool stripEngineInternalInformation);

    static inline Ref<System::String> projectFolder;
};

}  // namespace Managed::OrvanEngine
