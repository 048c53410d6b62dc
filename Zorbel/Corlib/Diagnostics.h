// System.Diagnostics: the current thread's managed stack as frames. Ahead-of-time code keeps no line tables, so a
// captured frame has no file name and line 0.
#pragma once
#include "Zorbel/Corlib/Reflection.h"

namespace Managed::System::Diagnostics {

class StackFrame final : public Object {
    ZORBEL_CLASS(StackFrame, Object)
    // The frame's method; null for a frame without one.
    Ref<Reflection::MethodInfo> GetMethod() { return Reflection::MethodInfo::For(method_); }
    Ref<String> GetFileName() { return _fileName; }
    int32_t GetFileLineNumber() { return _line; }

    static Ref<StackFrame> For(const zorbel::Method* method, Ref<String> fileName, int32_t line);

    const zorbel::Method* method_;
    Ref<String> _fileName;
    int32_t _line;
};

class StackTrace final : public Object {
    ZORBEL_CLASS(StackTrace, Object)
    // The caller's stack without its innermost skipFrames frames; the trace's own frames never count.
    void ctor(int32_t skipFrames, bool fNeedFileInfo);
    int32_t get_FrameCount() { return _frames.Object() ? _frames->Length() : 0; }
    // Null for an index out of range.
    Ref<StackFrame> GetFrame(int32_t index);

    static Ref<StackTrace> FromFrames(Ref<Array<Ref<StackFrame>>> frames);

    Ref<Array<Ref<StackFrame>>> _frames;
};

}  // namespace Managed::System::Diagnostics
