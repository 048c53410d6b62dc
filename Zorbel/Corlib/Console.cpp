/*
 * Provides console output through a replaceable TextWriter. The base class reduces strings, buffer
 * slices and lines to the single-character Write, so a derived writer has to supply only that one,
 * while the standard output writer also overrides the string form to write whole strings at once.
 * Console holds the current writer in a static field, creates the standard one on first use and
 * lets SetOut put another in its place.
 */
#include "Zorbel/Corlib/Console.h"

#include <cstdio>
#include <string>

#include "Zorbel/Exception.h"
#include "Zorbel/Internal.h"

namespace Managed::System::IO {

void TextWriter::Write(Ref<String> value) {
    // A null string writes nothing, so WriteLine with null still ends the line.
    if (!value.Object()) return;
    for (char16_t c : value->View()) Write(c);
}

void TextWriter::Write(Ref<Array<char16_t>> buffer, int32_t index, int32_t count) {
    if (!buffer.Object()) zorbel::RaiseArgumentNull("buffer");
    if (index < 0) zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "index");
    if (count < 0) zorbel::RaiseNew("System", "ArgumentOutOfRangeException", "count");
    // Subtracting avoids the overflow that index + count could cause. With length 10, index 8 and
    // count 3, 10 - 8 = 2 is less than 3 and raises. The sign checks must come first.
    if (buffer->get_Length() - index < count) zorbel::RaiseArgument("Offset and length were out of bounds for the array.");
    for (int32_t i = 0; i < count; ++i) Write((*buffer)[index + i]);
}

void TextWriter::WriteLine(Ref<String> value) {
    Write(value);
    Write(u'\n');
}

// The process's standard output: characters are gathered into UTF-8 and written as they come.
class StandardOutputWriter final : public TextWriter {
    // Both overrides end in the string form; buffer slices still arrive one character at a time
    // through the base class.
    ZORBEL_CLASS(StandardOutputWriter, TextWriter)
    void Write(char16_t value) override { Write(String::New(std::u16string_view(&value, 1))); }
    void Write(Ref<String> value) override {
        if (!value.Object()) return;
        const std::string text = value->ToUtf8();
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushing after each write makes text appear at once, even without a newline, at the cost
        // of a flush per character for slices.
        std::fflush(stdout);
    }
};

}  // namespace Managed::System::IO

namespace Managed::System {

// The writer is created only when nothing has been set, so a SetOut before the first use means the
// standard one is never made.
Ref<IO::TextWriter> Console::get_Out() {
    Ref<IO::TextWriter> current = s_Out;
    if (current.Object()) return current;
    s_Out = zorbel::New<IO::StandardOutputWriter>();
    return s_Out;
}

void Console::SetOut(Ref<IO::TextWriter> newOut) {
    // Null in the field means "not created yet", so storing it would make get_Out return to
    // standard output without notice.
    if (!newOut.Object()) zorbel::RaiseArgumentNull("newOut");
    s_Out = newOut;
}

}  // namespace Managed::System

namespace Managed::System::IO {

// Write is overloaded, so each entry spells out its signature to select one overload.
ZORBEL_CLASS_BEGIN(TextWriter, "System.IO", "TextWriter", zorbel::CorlibImageDef)
    ZORBEL_METHOD_SIG(Write, void (Self::*)(char16_t), zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD_SIG(Write, void (Self::*)(Ref<String>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Write, void (Self::*)(Ref<Array<char16_t>>, int32_t, int32_t), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(WriteLine, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StandardOutputWriter, "System.IO", "StandardOutputWriter", zorbel::CorlibImageDef)
ZORBEL_CLASS_END()

}  // namespace Managed::System::IO

namespace Managed::System {

ZORBEL_CLASS_BEGIN(Console, "System", "Console", zorbel::CorlibImageDef)
    ZORBEL_STATIC_FIELD(s_Out, zorbel::kPrivate)
    ZORBEL_METHOD(get_Out, zorbel::kPublic)
    ZORBEL_METHOD(SetOut, zorbel::kPublic)
    ZORBEL_METHOD(Write, zorbel::kPublic)
    ZORBEL_METHOD(WriteLine, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterConsoleClasses(zorbel::ImageBuilder& b) {
    b.Add<IO::TextWriter>();
    b.Add<IO::StandardOutputWriter>();
    b.Add<Console>();
}

}  // namespace Managed::System
