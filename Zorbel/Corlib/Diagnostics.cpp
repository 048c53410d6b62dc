#include "Zorbel/Corlib/Diagnostics.h"

#include <vector>

#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace Managed::System::Diagnostics {

Ref<StackFrame> StackFrame::For(const zorbel::Method* method, Ref<String> fileName, int32_t line) {
    Ref<StackFrame> frame = zorbel::Allocate<StackFrame>();
    frame->method_ = method;
    frame->_fileName = fileName;
    frame->_line = line;
    return frame;
}

void StackTrace::ctor(int32_t skipFrames, bool) {
    Object::ctor();
    std::vector<const zorbel::Method*> methods = zorbel::CurrentStackMethods();
    // The constructor itself shows up when it was invoked as a managed method.
    size_t first = 0;
    while (first < methods.size() && methods[first]->owner == &StaticClass()) ++first;
    first += static_cast<size_t>(skipFrames > 0 ? skipFrames : 0);
    const size_t count = first < methods.size() ? methods.size() - first : 0;
    _frames = Array<Ref<StackFrame>>::New(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        (*_frames.Get())[static_cast<int32_t>(i)] = StackFrame::For(methods[first + i], Ref<String>(), 0);
}

Ref<StackFrame> StackTrace::GetFrame(int32_t index) {
    if (index < 0 || index >= get_FrameCount()) return Ref<StackFrame>();
    return (*_frames.Get())[index];
}

Ref<StackTrace> StackTrace::FromFrames(Ref<Array<Ref<StackFrame>>> frames) {
    Ref<StackTrace> trace = zorbel::Allocate<StackTrace>();
    trace->_frames = frames;
    return trace;
}

ZORBEL_CLASS_BEGIN(StackFrame, "System.Diagnostics", "StackFrame", zorbel::CorlibImageDef)
    ZORBEL_FIELD(_fileName, zorbel::kPrivate)
    ZORBEL_FIELD(_line, zorbel::kPrivate)
    ZORBEL_METHOD(GetMethod, zorbel::kPublic)
    ZORBEL_METHOD(GetFileName, zorbel::kPublic)
    ZORBEL_METHOD(GetFileLineNumber, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StackTrace, "System.Diagnostics", "StackTrace", zorbel::CorlibImageDef)
    ZORBEL_FIELD(_frames, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (StackTrace::*)(int32_t, bool), zorbel::kPublic)
    ZORBEL_METHOD(get_FrameCount, zorbel::kPublic)
    ZORBEL_METHOD(GetFrame, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System::Diagnostics
