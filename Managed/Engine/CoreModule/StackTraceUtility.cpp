#include "Managed/Engine/CoreModule/StackTraceUtility.h"

#include <string>
#include <string_view>

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

namespace {

std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

std::string Description(System::Exception* e) {
    std::string text = zorbel::ClassName(zorbel::ObjectClass(e));
    Ref<System::String> message = e->get_Message();
    std::string messageText = message.Object() ? message->ToUtf8() : std::string();
    if (!Trim(messageText).empty()) text += ": " + messageText;
    return text;
}

}  // namespace

void StackTraceUtility::SetProjectFolder(Ref<System::String> folder) { projectFolder = folder; }

Ref<System::String> StackTraceUtility::ExtractStackTrace() {
    std::string text = zorbel::CurrentStackTraceText(1);   // without this method's own frame
    if (!text.empty()) text += "\n";
    return System::String::FromUtf8(text);
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message,
                                                           Ref<System::String>& stackTrace) {
    if (!exception.Object()) zorbel::RaiseArgument("ExtractStringFromExceptionInternal called with null exception");
    if (!zorbel::IsInstanceOf(exception.Object(), &System::Exception::StaticClass()))
        zorbel::RaiseArgument("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");
    // Outermost first; each outer description is written after the inner exception's trace.
    std::string trace;
    std::string innermost;
    for (auto* e = static_cast<System::Exception*>(exception.Object()); e; e = e->get_InnerException().Get()) {
        std::string description = Description(e);
        std::string own = zorbel::StackTraceText(e);
        if (!own.empty()) own += "\n";
        trace = e->get_InnerException().Object() ? "Rethrow as " + description + "\n" + own + trace : own + trace;
        innermost = description;
    }
    message = System::String::FromUtf8(innermost);
    stackTrace = System::String::FromUtf8(trace);
}

Ref<System::String> StackTraceUtility::PostprocessStacktrace(Ref<System::String> text, bool) {
    if (!text.Object()) return System::String::Empty();
    std::string all = text->ToUtf8();
    std::string out;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string_view line = Trim(std::string_view(all).substr(start, end - start));
        if (!line.empty()) {
            out.append(line);
            out += "\n";
        }
        start = end + 1;
    }
    return System::String::FromUtf8(out);
}

ZORBEL_CLASS_BEGIN(StackTraceUtility, "OrvanEngine", "StackTraceUtility", CoreModuleImage)
    ZORBEL_STATIC_FIELD(projectFolder, zorbel::kPrivate)
    ZORBEL_METHOD(SetProjectFolder, zorbel::kPublic)
    ZORBEL_METHOD(ExtractStackTrace, zorbel::kPublic)
    ZORBEL_METHOD(ExtractStringFromExceptionInternal, zorbel::kPublic)
    ZORBEL_METHOD(PostprocessStacktrace, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
