// System.IO.TextWriter and System.Console: the console's output writer, which the host may replace.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace Managed::System::IO {

// Writers override the one-character Write at least; the other forms pass through it unless overridden.
class TextWriter : public Object {
    ZORBEL_CLASS(TextWriter, Object)
    void ctor() { Object::ctor(); }
    virtual void Write(char16_t value) = 0;
    // A null string writes nothing.
    virtual void Write(Ref<String> value);
    // The range is checked first: a null array raises ArgumentNullException, a bad range ArgumentOutOfRange
    // or ArgumentException.
    virtual void Write(Ref<Array<char16_t>> buffer, int32_t index, int32_t count);
    virtual void WriteLine(Ref<String> value);
};

}  // namespace Managed::System::IO

namespace Managed::System {

class Console final : public Object {
    ZORBEL_CLASS(Console, Object)
    // Until a writer is set, the process's standard output in UTF-8.
    static Ref<IO::TextWriter> get_Out();
    // A null writer raises ArgumentNullException and keeps the current one.
    static void SetOut(Ref<IO::TextWriter> newOut);
    static void Write(Ref<String> value) { get_Out()->Write(value); }
    static void WriteLine(Ref<String> value) { get_Out()->WriteLine(value); }

    static inline Ref<IO::TextWriter> s_Out;   // static data: a collector root
};

void RegisterConsoleClasses(zorbel::ImageBuilder& b);

}  // namespace Managed::System
