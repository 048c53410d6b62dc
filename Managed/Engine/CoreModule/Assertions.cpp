/*
 * Turns a failed equality check into a readable text and reports it. The checks return silently
 * when the values match; otherwise GetEqualityMessage builds the text through the GetMessage
 * overloads, and Fail takes it together with the caller's own message. The static flag
 * raiseExceptions decides what Fail does with them: raise an AssertionException that keeps the two
 * texts apart, or log one joined text.
 */
#include "Managed/Engine/CoreModule/Assertions.h"

#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Assertions {
namespace {

using System::String;

// The parts of a failure text; their arguments are described where they are formatted.
constexpr const char* kValuesFormat = "Values are {0}equal.";
// The trailing space belongs to the word, because kValuesFormat puts {0} directly against "equal".
constexpr const char* kNegation = "not ";
constexpr const char* kExpectedValuesFormat = "{0} {2} {1}";
constexpr const char* kExpectedEqualSign = "==";
constexpr const char* kExpectedUnequalSign = "!=";
constexpr const char* kTwoPartFormat = "{0}{1}{2} {3}";
constexpr const char* kExpectedLabel = "Expected:";
constexpr const char* kOuterFormat = "{0} {1}";
constexpr const char* kHeader = "Assertion failure.";

// Packs the arguments into a managed array for FormatComposite. The fold over the comma operator
// runs left to right, so argument k lands in slot k and answers to {k}.
template<class... A>
Ref<String> Format(const char* format, A... args) {
    Ref<LogArguments> array = LogArguments::New(sizeof...(A));
    int32_t i = 0;
    ((( *array)[i++] = Ref<System::Object>(args)), ...);
    return FormatComposite(String::FromUtf8(format), array);
}

}  // namespace

Ref<String> AssertionException::get_Message() {
    Ref<String> message = System::Exception::get_Message();
    // Tests for null, not for emptiness: an empty user message still adds the line feed.
    if (!userMessage.Object()) return message;
    return String::Concat(String::Concat(message, String::FromUtf8("\n")), userMessage);
}

void Assert::Fail(Ref<String> message, Ref<String> userMessage) {
    if (raiseExceptions) zorbel::Raise(zorbel::New<AssertionException>(message, userMessage).Get());
    // The default text belongs to the logging path; the exception above receives the message as it
    // came, null included.
    if (!message.Object()) message = String::FromUtf8(kDefaultFailure);
    // In the log the user's message comes first, whereas AssertionException::get_Message puts it
    // last.
    if (userMessage.Object()) message = String::Concat(String::Concat(userMessage, String::FromUtf8("\n")), message);
    Debug::LogAssertion(Ref<System::Object>(message));
}

// The template overloads also end here when T is a reference to an engine object, so the engine's
// equality rule applies to them too.
void Assert::AreEqual(Ref<OrvanEngine::Object> expected, Ref<OrvanEngine::Object> actual, Ref<String> userMessage) {
    if (OrvanEngine::Object::EngineObjectCompare(actual, expected)) return;
    Fail(GetEqualityMessage(Ref<System::Object>(actual), Ref<System::Object>(expected), true), userMessage);
}

void Assert::AreEqual(int32_t expected, int32_t actual) {
    if (expected == actual) return;
    // The three-argument template compares again, then boxes both values so that they can be
    // formatted.
    AreEqual<int32_t>(expected, actual, nullptr);
}

// For expected 3 and actual 5 with expectEqual true, the result is "Assertion failure. Values are
// not equal.", a line feed, then "Expected: 5 == 3". With expectEqual false the negation is empty
// and the sign becomes "!=".
Ref<String> Assert::GetEqualityMessage(Ref<System::Object> actual, Ref<System::Object> expected, bool expectEqual) {
    Ref<String> failure = Format(kValuesFormat, expectEqual ? String::FromUtf8(kNegation) : String::Empty());
    // The sign is passed last but printed in the middle, since the format reads {0} {2} {1}; the
    // actual value stands on the left.
    Ref<String> values = Format(kExpectedValuesFormat, actual, expected,
                                String::FromUtf8(expectEqual ? kExpectedEqualSign : kExpectedUnequalSign));
    return GetMessage(failure, values);
}

Ref<String> Assert::GetMessage(Ref<String> failureMessage, Ref<String> expected) {
    // Joins the two parts with a line feed and the label, then lets the one-argument overload put
    // the header in front.
    return GetMessage(Format(kTwoPartFormat, failureMessage, String::FromUtf8("\n"), String::FromUtf8(kExpectedLabel), expected));
}

Ref<String> Assert::GetMessage(Ref<String> failureMessage) {
    return Format(kOuterFormat, String::FromUtf8(kHeader), failureMessage);
}

// In these tables an overloaded name, such as AreEqual or GetMessage, needs its signature written
// out to say which overload is meant.
ZORBEL_CLASS_BEGIN(AssertionException, "OrvanEngine.Assertions", "AssertionException", CoreModuleImage)
    ZORBEL_FIELD(userMessage, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<String>, Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD(get_Message, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Assert, "OrvanEngine.Assertions", "Assert", CoreModuleImage)
    ZORBEL_STATIC_FIELD(raiseExceptions, zorbel::kPublic)
    ZORBEL_METHOD(Fail, zorbel::kPublic)
    ZORBEL_METHOD_SIG(AreEqual, void (*)(Ref<OrvanEngine::Object>, Ref<OrvanEngine::Object>, Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(AreEqual, void (*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(GetEqualityMessage, zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetMessage, Ref<String> (*)(Ref<String>, Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetMessage, Ref<String> (*)(Ref<String>), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Assertions
