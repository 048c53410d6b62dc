/*
 * Builds the text the log prints for call stacks and exceptions, and tidies stack text that the
 * runtime has already formatted. ExtractFormattedStackTrace turns a stack trace object into frame
 * lines; ExtractStackTrace and ExtractStringFromExceptionInternal both reach it through
 * CurrentStackText. PostprocessStacktrace works on plain text instead and does not pass through
 * that formatter. Both paths share projectFolder, which SetProjectFolder keeps with forward
 * slashes, so a path has its backslashes turned before the folder is looked for. While no folder
 * is set, paths are not shortened.
 */
#include "Managed/Engine/CoreModule/StackTraceUtility.h"

#include <string>
#include <string_view>
#include <vector>

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace Managed::OrvanEngine {

namespace {

// Frame line: "Namespace.Type:Method(Param,Param) (at path:line)".
constexpr std::string_view kNamespaceSeparator = ".";
constexpr std::string_view kMemberSeparator = ":";
constexpr std::string_view kParametersOpen = "(";
constexpr std::string_view kParameterSeparator = ",";
constexpr std::string_view kClose = ")";
constexpr std::string_view kLocationOpen = " (at ";
constexpr std::string_view kLineEnd = "\n";
// Paths compare with forward slashes only.
constexpr std::string_view kPathSearch = "\\";
constexpr std::string_view kPathReplacement = "/";

// The logging front end's frames would point every message at itself, so they show no location.
constexpr std::string_view kEngineNamespace = "OrvanEngine";
constexpr std::string_view kHiddenDebug = "Debug";
constexpr std::string_view kHiddenLogger = "Logger";
constexpr std::string_view kHiddenLogHandler = "DebugLogHandler";
constexpr std::string_view kHiddenAssert = "Assert";
constexpr std::string_view kAssertionsNamespace = "OrvanEngine.Assertions";
constexpr std::string_view kHiddenPrint = "print";
constexpr std::string_view kHiddenPrintType = "MonoBehaviour";

constexpr std::string_view kMessageSeparator = ": ";
constexpr std::string_view kRethrowPrefix = "Rethrow as ";

// Post-processing of the runtime's stack text.
constexpr std::string_view kDroppedLinePrefix = "(wrapper";
// With stripping on, the first line that starts with this ends the output: the line itself and
// whatever stands below it are left out.
constexpr std::string_view kStopPrefix = "OrvanEngine.SetupCoroutine";
constexpr std::string_view kLocationMarker = " (at";
// Looked for anywhere in a line, and with stripping off too, whereas kDroppedLinePrefix counts
// only at the start of a line.
constexpr std::string_view kDroppedSubstrings[] = {
    "(wrapper managed-to-native)", "(wrapper delegate-invoke)", "(wrapper runtime-invoke)"};
constexpr std::string_view kInternalOpen = "[";
constexpr std::string_view kInternalClose = "]";
constexpr std::string_view kLineStartPrefix = "at ";
constexpr std::string_view kOffsetOpen = "[0x";
constexpr std::string_view kNoLocation = " in <filename unknown>:0";
constexpr std::string_view kFileMarker = " in: ";   // five characters, replaced by the location opener
// The closing dot keeps longer names apart: "System.String" is a system frame, "SystemTools.Run"
// is not.
constexpr std::string_view kSystemPrefixes[] = {"OrvanEngine.", "OrvanEngineInternal.", "Orvan.", "System.", "Microsoft."};

constexpr const char* kNullExceptionMessage = "ExtractStringFromExceptionInternal called with null exception";
constexpr const char* kNotAnExceptionMessage =
    "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception";

// A null string reads as empty, so callers can test empty() and need no null check of their own.
std::string ToUtf8(const Ref<System::String>& s) { return s.Object() ? s->ToUtf8() : std::string(); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The search goes on behind the inserted text, so a replacement that contains the search text is
// not replaced again. An empty search text returns at once, because it would match at each
// position and the loop would not end.
void ReplaceAll(std::string& s, std::string_view search, std::string_view replacement) {
    if (search.empty()) return;
    for (size_t at = s.find(search); at != std::string::npos; at = s.find(search, at + replacement.size()))
        s.replace(at, search.size(), replacement);
}

std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool IsSystemFrame(std::string_view line) {
    for (std::string_view prefix : kSystemPrefixes)
        if (StartsWith(line, prefix)) return true;
    return false;
}

// Type and namespace must both match, so a type called Debug in a game's own namespace keeps its
// location. For MonoBehaviour just the print method is hidden; its other methods still show where
// they are.
bool LocationHidden(std::string_view type, std::string_view ns, std::string_view method) {
    if (ns == kEngineNamespace && (type == kHiddenDebug || type == kHiddenLogger || type == kHiddenLogHandler))
        return true;
    if (type == kHiddenAssert && ns == kAssertionsNamespace) return true;
    return method == kHiddenPrint && type == kHiddenPrintType && ns == kEngineNamespace;
}

// With the folder "C:/proj/", the path "C:\proj\Assets\A.cs" becomes "Assets/A.cs". The comparison
// is case-sensitive, and a path outside the folder comes back as it was, backslashes included.
std::string ShownPath(const std::string& path) {
    const std::string folder = ToUtf8(StackTraceUtility::projectFolder);
    if (folder.empty()) return path;
    std::string normalised = path;
    ReplaceAll(normalised, kPathSearch, kPathReplacement);
    // The cut is made in the normalised path, whose length the folder's length counts.
    return StartsWith(normalised, folder) ? normalised.substr(folder.size()) : path;
}

// A message that is null, empty or only white space leaves the bare type name, with no separator
// behind it.
std::string Description(System::Exception* e) {
    std::string text = zorbel::ClassName(zorbel::ObjectClass(e));
    const std::string message = ToUtf8(e->get_Message());
    if (!Trim(message).empty()) {
        text += kMessageSeparator;
        text += message;
    }
    return text;
}

// The 1 skips the newest frame and the true asks for file names and line numbers, without which no
// line could get its location part.
std::string CurrentStackText() {
    return ToUtf8(StackTraceUtility::ExtractFormattedStackTrace(zorbel::New<System::Diagnostics::StackTrace>(1, true)));
}

}  // namespace

void StackTraceUtility::SetProjectFolder(Ref<System::String> folder) {
    // Stored before the check, so passing null or an empty string clears an earlier folder and
    // turns shortening off.
    projectFolder = folder;
    if (System::String::IsNullOrEmpty(folder)) return;
    std::string text = folder->ToUtf8();
    ReplaceAll(text, kPathSearch, kPathReplacement);
    projectFolder = System::String::FromUtf8(text);
}

Ref<System::String> StackTraceUtility::ExtractStackTrace() { return System::String::FromUtf8(CurrentStackText()); }

// A null trace gives an empty string, and a frame without a method or declaring type is skipped.
// Types in the parameter list go by their short names. A full line reads
// "Game.Player:Move(Int32,String) (at Assets/Player.cs:12)"; a type without a namespace starts
// directly with its own name.
Ref<System::String> StackTraceUtility::ExtractFormattedStackTrace(Ref<System::Diagnostics::StackTrace> trace) {
    std::string text;
    text.reserve(255);
    const int32_t count = trace.Object() ? trace->get_FrameCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        Ref<System::Diagnostics::StackFrame> frame = trace->GetFrame(i);
        Ref<System::Reflection::MethodInfo> method = frame.Object() ? frame->GetMethod() : Ref<System::Reflection::MethodInfo>();
        if (!method.Object()) continue;
        Ref<System::Type> type = method->get_DeclaringType();
        if (!type.Object()) continue;
        const std::string ns = ToUtf8(type->get_Namespace());
        const std::string typeName = ToUtf8(type->get_Name());
        const std::string methodName = ToUtf8(method->get_Name());
        if (!ns.empty()) {
            text += ns;
            text += kNamespaceSeparator;
        }
        text += typeName;
        text += kMemberSeparator;
        text += methodName;
        text += kParametersOpen;
        Ref<System::Array<Ref<System::Type>>> parameters = method->GetParameterTypes();
        for (int32_t p = 0; p < parameters->Length(); ++p) {
            if (p) text += kParameterSeparator;
            text += ToUtf8((*parameters.Get())[p]->get_Name());
        }
        text += kClose;
        Ref<System::String> file = frame->GetFileName();
        if (file.Object() && !LocationHidden(typeName, ns, methodName)) {
            text += kLocationOpen;
            text += ShownPath(file->ToUtf8());
            text += kMemberSeparator;
            text += std::to_string(frame->GetFileLineNumber());
            text += kClose;
        }
        text += kLineEnd;
    }
    return System::String::FromUtf8(text);
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message,
                                                           Ref<System::String>& stackTrace) {
    if (!exception.Object()) zorbel::RaiseArgument(kNullExceptionMessage);
    if (!zorbel::IsInstanceOf(exception.Object(), &System::Exception::StaticClass()))
        zorbel::RaiseArgument(kNotAnExceptionMessage);
    std::string trace;
    std::string description;
    const size_t ownLength = ToUtf8(static_cast<System::Exception*>(exception.Object())->get_StackTrace()).size();
    trace.reserve(ownLength == 0 ? 512 : 2 * ownLength);
    // Walks from the outermost exception inwards and puts each stack in front of what is already
    // there. If B wraps A, the first round gives "Rethrow as B: text" above B's stack, and the
    // second puts A's stack above that. The description is overwritten each round, so the
    // innermost one, A's, is left at the end.
    for (auto* e = static_cast<System::Exception*>(exception.Object()); e; e = e->get_InnerException().Get()) {
        const std::string own = ToUtf8(e->get_StackTrace());
        trace = trace.empty() ? own : own + std::string(kLineEnd) + trace;
        description = Description(e);
        if (e->get_InnerException().Object()) trace = std::string(kRethrowPrefix) + description + std::string(kLineEnd) + trace;
    }
    std::string text = trace;
    text += kLineEnd;
    text += CurrentStackText();
    message = System::String::FromUtf8(description);
    stackTrace = System::String::FromUtf8(text);
}

Ref<System::String> StackTraceUtility::PostprocessStacktrace(Ref<System::String> text, bool strip) {
    if (!text.Object()) return System::String::Empty();
    const std::string all = text->ToUtf8();
    std::vector<std::string> lines;
    // Text that ends in a line break yields one more, empty, line. The folding below relies on it:
    // it gives the last real frame a following line.
    for (size_t start = 0;;) {
        const size_t end = all.find('\n', start);
        lines.emplace_back(Trim(std::string_view(all).substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string folder = ToUtf8(projectFolder);
    std::string out;
    out.reserve(all.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (line.empty() || line[0] == '\n' || StartsWith(line, kDroppedLinePrefix)) continue;
        if (strip && StartsWith(line, kStopPrefix)) break;
        // In a run of system frames only the last survives, and it loses its " (at" part. The next
        // line is read from the untouched list, so earlier edits don't affect the decision. A
        // system frame on the very last line has no successor and is kept with its location.
        if (strip && i + 1 < lines.size() && IsSystemFrame(line)) {
            if (IsSystemFrame(lines[i + 1])) continue;
            const size_t marker = line.find(kLocationMarker);
            if (marker != std::string::npos) line.resize(marker);
        }
        bool dropped = strip && StartsWith(line, kInternalOpen) && EndsWith(line, kInternalClose);
        for (std::string_view substring : kDroppedSubstrings) dropped = dropped || line.find(substring) != std::string::npos;
        if (dropped) continue;
        if (StartsWith(line, kLineStartPrefix)) line.erase(0, 3);
        // Cuts an offset such as "[0x00012]" with both brackets; without a closing bracket the
        // line stays as it is.
        const size_t offset = line.find(kOffsetOpen);
        if (offset != std::string::npos) {
            const size_t close = line.find(kInternalClose, offset);
            if (close != std::string::npos && offset < close) line.erase(offset, close - offset + 1);
        }
        ReplaceAll(line, kNoLocation, "");
        // Has to come before the folder is removed, since the stored folder has forward slashes
        // and would not be found in a path with backslashes.
        ReplaceAll(line, kPathSearch, kPathReplacement);
        if (!folder.empty()) ReplaceAll(line, folder, "");
        for (char& c : line)
            if (c == '\\') c = '/';
        // "Foo.Bar () in: Assets/A.cs:7" becomes "Foo.Bar () (at Assets/A.cs:7)". The last marker
        // counts, so an earlier one in the same line stays.
        const size_t file = line.rfind(kFileMarker);
        if (file != std::string::npos) {
            line.replace(file, kFileMarker.size(), kLocationOpen);
            line += kClose;
        }
        out += line;
        out += kLineEnd;
    }
    return System::String::FromUtf8(out);
}

// Null passes the type check, reads as an empty string and so gives false.
bool StackTraceUtility::IsSystemStacktraceType(Ref<System::Object> name) {
    if (name.Object() && !zorbel::IsInstanceOf(name.Object(), &System::String::StaticClass()))
        zorbel::RaiseNew("System", "InvalidCastException", "Specified cast is not valid.");
    return IsSystemFrame(ToUtf8(Ref<System::String>::FromObject(name.Object())));
}

// The out-parameter numbers count from zero: exception is 0, message 1 and stackTrace 2. They must
// follow the parameter list if its order changes.
ZORBEL_CLASS_BEGIN(StackTraceUtility, "OrvanEngine", "StackTraceUtility", CoreModuleImage)
    ZORBEL_STATIC_FIELD(projectFolder, zorbel::kPrivate)
    ZORBEL_METHOD(SetProjectFolder, zorbel::kPublic)
    ZORBEL_METHOD(ExtractStackTrace, zorbel::kPublic)
    ZORBEL_METHOD(ExtractFormattedStackTrace, zorbel::kPublic)
    ZORBEL_METHOD(ExtractStringFromExceptionInternal, zorbel::kPublic)
    ZORBEL_OUT_PARAM(1)
    ZORBEL_OUT_PARAM(2)
    ZORBEL_METHOD(PostprocessStacktrace, zorbel::kPublic)
    ZORBEL_METHOD(IsSystemStacktraceType, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
