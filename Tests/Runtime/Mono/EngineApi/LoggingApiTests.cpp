// Scripts' logging as the native log sees it: which types each filter admits, the formatting step every message
// takes, failed assertions logged or raised with their texts, and the console writer the class library installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Assertions.h"
#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::ClassLibraryInitializer;
using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::FormatComposite;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::LogArguments;
using Managed::OrvanEngine::Logger;
using Managed::OrvanEngine::OrvanLogWriter;
using Managed::OrvanEngine::Assertions::Assert;
using Managed::System::Console;
using Managed::System::String;
using zorbel::Ref;
namespace Api = Managed::OrvanEngine;

// Copies the values into a managed array in order and keeps nulls: Args({nullptr}) is one null
// argument, while Args({}) is an empty array.
Ref<LogArguments> Args(std::vector<Ref<Managed::System::Object>> values)
{
    Ref<LogArguments> args = LogArguments::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*args)[static_cast<int32_t>(i)] = values[i];
    return args;
}

Ref<Managed::System::Object> Text(const char* text)
{
    return Ref<Managed::System::Object>(String::FromUtf8(text));
}

class LoggingApiTest : public BindingTest
{
protected:
    // The logger settings and the assertion flag are shared by all tests, so they are reset here,
    // where a test that stopped early still passes through.
    void TearDown() override
    {
        Ref<Logger> logger = Debug::get_logger();
        logger->set_filterLogType(Api::LogType::Log);
        logger->set_logEnabled(true);
        Assert::raiseExceptions = false;
        ClassLibraryInitializer::Init();  // as the scripting manager left it
        BindingTest::TearDown();
    }

    // The types that reach the native log, as their LogType numbers, each type sent once in order.
    static std::vector<int> Admitted()
    {
        // The capture has to exist before the first message is sent, since it supplies the entries
        // read below.
        orvan::test::LogCapture log;
        for (Api::LogType type : {Api::LogType::Error, Api::LogType::Assert, Api::LogType::Warning, Api::LogType::Log})
            Debug::get_logger()->Log(type, Text("m"));
        // Exceptions are sent by their own call and not by Log with a type, so the fifth message
        // exercises a separate path.
        Debug::LogException(zorbel::New<Managed::System::InvalidOperationException>(String::FromUtf8("x")));
        std::vector<int> types;
        // The native types are matched by name, so the result does not depend on the two enums
        // sharing numbers. Whatever is not one of the four named types counts as 4, the exception.
        for (const orvan::test::CapturedLogEntry& entry : log.Entries())
            types.push_back(entry.type == LogType_Error ? 0 : entry.type == LogType_Assert ? 1 : entry.type == LogType_Warning ? 2
                            : entry.type == LogType_Log ? 3 : 4);
        return types;
    }
};

TEST_F(LoggingApiTest, EachFilterAdmitsItsTypesAndExceptionsPassUnlessLoggingIsOff)
{
    struct Case
    {
        Api::LogType filter;
        bool enabled;
        std::vector<int> admitted;
    };
    // Error is 0, Assert 1, Warning 2, Log 3 and Exception 4. An ordinary message passes if its
    // number is not above the filter's, so Warning admits 0, 1 and 2. Exceptions stand outside
    // that rule: they pass even the Error filter, and the Exception filter admits them alone,
    // although 4 is the highest number. Only switching logging off stops them.
    const Case cases[] = {
        {Api::LogType::Log, true, {0, 1, 2, 3, 4}},
        {Api::LogType::Warning, true, {0, 1, 2, 4}},
        {Api::LogType::Error, true, {0, 4}},
        {Api::LogType::Exception, true, {4}},
        {Api::LogType::Log, false, {}},
    };
    for (const Case& c : cases)
    {
        // Each case sets both the filter and the switch, so none inherits a setting from the one
        // before.
        Debug::get_logger()->set_filterLogType(c.filter);
        Debug::get_logger()->set_logEnabled(c.enabled);
        EXPECT_EQ(Admitted(), c.admitted) << "filter " << static_cast<int>(c.filter) << " enabled " << c.enabled;
    }
}

TEST_F(LoggingApiTest, MessagesTakeTheFormattingStepAndANullMessageIsLoggedAsNull)
{
    orvan::test::LogCapture log;
    Debug::Log(nullptr);
    // A plain message is not read as a format, so its braces survive and the missing argument
    // raises nothing.
    Debug::Log(Text("{0} stays as written"));
    // {1,3} right-aligns 9 in three columns, which with the space before it makes three spaces; F2
    // turns 0.5 into 0.50, and a boxed true prints as True.
    Debug::LogErrorFormat(nullptr, String::FromUtf8("{0} of {1,3}: {2:F2} {3}"),
        Args({Ref<Managed::System::Object>(zorbel::Box(int32_t{7})), Ref<Managed::System::Object>(zorbel::Box(int32_t{9})),
              Ref<Managed::System::Object>(zorbel::Box(0.5f)), Ref<Managed::System::Object>(zorbel::Box(true))}));
    // Doubled braces come out single, and a null argument formats to nothing, so the text ends
    // with a space.
    Debug::LogWarningFormat(nullptr, String::FromUtf8("{{literal}} {0}"), Args({nullptr}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Null", "{0} stays as written", "7 of   9: 0.50 True", "{literal} "}));
    EXPECT_EQ(log.Entries()[0].type, LogType_Log);
    EXPECT_EQ(log.Entries()[2].type, LogType_Error);
    EXPECT_EQ(log.Entries()[3].type, LogType_Warning);
}

TEST_F(LoggingApiTest, CompositeFormattingRejectsBadItemsAndFormatsNumbersInvariantly)
{
    struct Case
    {
        const char* format;
        Ref<Managed::System::Object> arg;
        const char* expected;
    };
    // A negative width pads on the right, so "ab" fills five columns as "ab" and three spaces. D4
    // pads with zeros and X writes 255 as FF. Without a specifier a float prints in its short
    // form, 0.1 and not 0.100000001, and a large one switches to an exponent.
    const Case cases[] = {
        {"[{0}]", Ref<Managed::System::Object>(zorbel::Box(-42)), "[-42]"},
        {"[{0,-5}]", Text("ab"), "[ab   ]"},
        {"[{0:D4}]", Ref<Managed::System::Object>(zorbel::Box(42)), "[0042]"},
        {"[{0:X}]", Ref<Managed::System::Object>(zorbel::Box(255)), "[FF]"},
        {"[{0}]", Ref<Managed::System::Object>(zorbel::Box(0.1f)), "[0.1]"},
        {"[{0}]", Ref<Managed::System::Object>(zorbel::Box(1.0e10f)), "[1E+10]"},
        {"[{0}]", Ref<Managed::System::Object>(zorbel::Box(u'z')), "[z]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatComposite(String::FromUtf8(c.format), Args({c.arg}))->ToUtf8(), c.expected) << c.format;

    const std::string badFormat = "FormatException: Input string was not in a correct format.";
    // An unclosed item, a lone closing brace and a name in place of an index all count as a
    // malformed format and share one message.
    EXPECT_EQ(Raised([] { FormatComposite(String::FromUtf8("{0"), Args({Text("a")})); }), badFormat);
    EXPECT_EQ(Raised([] { FormatComposite(String::FromUtf8("a}b"), Args({Text("a")})); }), badFormat);
    EXPECT_EQ(Raised([] { FormatComposite(String::FromUtf8("{x}"), Args({Text("a")})); }), badFormat);
    // {1} is well formed, but with one argument the highest index is 0, so the range message
    // appears instead.
    EXPECT_EQ(Raised([] { FormatComposite(String::FromUtf8("{1}"), Args({Text("a")})); }),
        "FormatException: Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    EXPECT_EQ(Raised([] { FormatComposite(String::FromUtf8("{0:Q}"), Args({Ref<Managed::System::Object>(zorbel::Box(1))})); }),
        "FormatException: Format specifier was invalid.");
    EXPECT_EQ(Raised([] { FormatComposite(nullptr, Args({})); }), "ArgumentNullException: Value cannot be null.(format)");
}

TEST_F(LoggingApiTest, AFailedAssertionLogsOneAssertEntryOrRaisesWithTheUsersMessage)
{
    {
        orvan::test::LogCapture log;
        // The message prints the second argument first, so AreEqual(1, 2) reads "Expected: 2 ==
        // 1". The passing comparison after it adds no entry, which keeps the count at one.
        Assert::AreEqual(1, 2);
        Assert::AreEqual(3, 3);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Assert);
        EXPECT_EQ(log.Messages()[0], "Assertion failure. Values are not equal.\nExpected: 2 == 1");
    }
    {
        orvan::test::LogCapture log;
        // In a logged failure the user's message comes first; in the exception's Message further
        // down it comes last.
        Assert::Fail(nullptr, String::FromUtf8("why"));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"why\nAssertion failed"});
    }
    // From here on a failure raises instead of logging; TearDown switches this back.
    Assert::raiseExceptions = true;
    // The exception's Message, which adds the user's message to the base one.
    const auto message = [](auto&& call) -> std::string {
        // Three outcomes stay distinguishable: the assertion's text, "another exception" for a
        // different type, and "nothing" if the call simply returned.
        try
        {
            call();
        }
        catch (const zorbel::ManagedException& e)
        {
            auto raised = zorbel::As<Managed::OrvanEngine::Assertions::AssertionException>(Ref<Managed::System::Object>(e.Get()));
            return raised.Object() ? raised->get_Message()->ToUtf8() : "another exception";
        }
        return "nothing";
    };
    EXPECT_EQ(message([] { Assert::AreEqual<int32_t>(1, 2, String::FromUtf8("scores differ")); }),
        "Assertion failure. Values are not equal.\nExpected: 2 == 1\nscores differ");
    EXPECT_EQ(message([] { Assert::AreEqual(1, 2); }), "Assertion failure. Values are not equal.\nExpected: 2 == 1");
}

TEST_F(LoggingApiTest, ADestroyedEngineObjectEqualsNullInAnAssertion)
{
    Ref<GameObject> gone = zorbel::New<GameObject>(String::FromUtf8("Gone"));
    Api::Object::DestroyImmediate(Ref<Api::Object>(gone));
    orvan::test::LogCapture log;
    // The reference to the destroyed object is itself not null, so comparing references would fail
    // and log. The assertion has to use engine equality, in which a destroyed object equals null.
    Assert::AreEqual(Ref<Api::Object>(nullptr), Ref<Api::Object>(gone), nullptr);
    // The same has to hold when the compared type is a derived engine class.
    Assert::AreEqual<Ref<GameObject>>(nullptr, gone, nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(LoggingApiTest, TheClassLibraryInstallsTheLogWriterAsTheConsole)
{
    // The scripting manager has called the class library's entry point by name when it opened the scripts.
    EXPECT_TRUE(zorbel::Is<OrvanLogWriter>(Console::get_Out()));
    // Clearing the writer makes get_Out answer with something else, so the check after Init shows
    // that Init installs the log writer and not that an earlier one remained.
    Console::s_Out = nullptr;
    ASSERT_FALSE(zorbel::Is<OrvanLogWriter>(Console::get_Out()));
    ClassLibraryInitializer::Init();
    ASSERT_TRUE(zorbel::Is<OrvanLogWriter>(Console::get_Out()));
    orvan::test::LogCapture log;
    Console::Write(String::FromUtf8("to the log "));
    // A null string adds nothing to the output.
    Console::Write(nullptr);
    Ref<Managed::System::IO::TextWriter> writer = Console::get_Out();
    writer->Write(u'!');
    auto chars = Managed::System::Array<char16_t>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*chars)[i] = u"abcd"[i];
    // The arguments are a start index and a count, so 1 and 2 pick "bc" out of "abcd".
    writer->Write(chars, 1, 2);
    // 3 + 2 passes the length of 4. The call raises before writing anything, since no "d" shows up
    // in the text below.
    EXPECT_EQ(Raised([&] { writer->Write(chars, 3, 2); }), "ArgumentOutOfRangeException: Index was out of range.");
    // Console output is captured as running text and makes no log entries, so the pieces join
    // without line breaks.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.ConsoleText(), "to the log !bc");
    EXPECT_EQ(Raised([] { Console::SetOut(nullptr); }), "ArgumentNullException: Value cannot be null.(newOut)");
}
}  // namespace
