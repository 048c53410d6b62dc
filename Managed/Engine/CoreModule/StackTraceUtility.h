// The stack-trace texts the native log asks managed code for: frame lines of call stacks and exception chains,
// file paths shortened to the project folder, and clean-up of the runtime's own stack text.
#pragma once
#include "Zorbel/Corlib/Diagnostics.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class StackTraceUtility final : public System::Object {
    ZORBEL_CLASS(StackTraceUtility, System::Object)
    // Stored with its path separators normalised.
    static void SetProjectFolder(Ref<System::String> folder);
    // The calling thread's frames, one line each, without this method's own frame.
    static Ref<System::String> ExtractStackTrace();
    // One "Namespace.Type:Method(ParamType,ParamType)" line per frame that has a method, followed by
    // " (at path:line)" when the frame knows its file and is not one of the logging front end's own frames.
    static Ref<System::String> ExtractFormattedStackTrace(Ref<System::Diagnostics::StackTrace> trace);
    // The innermost exception's "Type: message" and the chain's stack text followed by the current stack; a null or
    // non-exception object raises ArgumentException.
    static void ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message,
                                                   Ref<System::String>& stackTrace);
    // Cleans the runtime's stack text line by line; with stripping on, engine frames are folded and engine-internal
    // lines dropped.
    static Ref<System::String> PostprocessStacktrace(Ref<System::String> text, bool stripEngineInternalInformation);
    // Whether a line names a frame of the engine's or the system's namespaces; anything but a string raises
    // InvalidCastException.
    static bool IsSystemStacktraceType(Ref<System::Object> name);

    static inline Ref<System::String> projectFolder;
};

}  // namespace Managed::OrvanEngine
