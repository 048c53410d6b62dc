// Invoke and the exception out-slot; raising, creating and reporting exceptions; stack traces.
#include <gtest/gtest.h>

#include "Tests/Zorbel/Fixtures.h"

using namespace TestManaged;
namespace z = zorbel;

// Covers the shape of the argument array: a value parameter is passed as the address of its value,
// a reference parameter as the object itself. A value result comes back boxed, so each check
// unboxes it, while success or failure is read from the exception slot.
TEST(ZorbelInvoke, ArgumentsResultsAndTheExceptionSlot)
{
    Vector3 v{1, 2, 3};
    int32_t i = 10;
    Ref<String> s = String::FromUtf8("abcd");
    void* threeArgs[] = {&i, &v, s.Object()};
    // A deliberately bogus non-null pointer. The null check after the first call then proves that
    // Invoke clears the slot on success; starting from null would prove nothing.
    z::Object* exc = reinterpret_cast<z::Object*>(1);

    z::Object* r = z::Invoke(z::MethodOf<&Calls::Zero>(), nullptr, nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(z::UnboxAs<int32_t>(r), 42);

    r = z::Invoke(z::MethodOf<&Calls::Three>(), nullptr, threeArgs, &exc);
    EXPECT_EQ(exc, nullptr);
    // The integer gives 10, the vector's components 1 + 2 + 3 give 6 and the four-character string
    // gives 4, so a wrongly passed argument changes the total.
    EXPECT_EQ(z::UnboxAs<float>(r), 10 + 6 + 4);

    // Too few arguments: the rest read as zero or null.
    r = z::Invoke(z::MethodOf<&Calls::Three>(), nullptr, threeArgs, &exc, 1);
    // A count of 1 passes the integer alone. The vector reads as zeros and adds 0, and the null
    // string counts as -1, which tells it apart from an empty string's length of 0.
    EXPECT_EQ(z::UnboxAs<float>(r), 10 + 0 - 1);
    // With a count of 0 there is nothing to read from the argument array, so the array itself may
    // be null.
    r = z::Invoke(z::MethodOf<&Calls::IsNullArg>(), nullptr, nullptr, &exc, 0);
    EXPECT_TRUE(z::UnboxAs<bool>(r));

    Color c = Color::Green;
    void* enumArg[] = {&c};
    r = z::Invoke(z::MethodOf<&Calls::Pick>(), nullptr, enumArg, &exc);
    // The box carries the enum's own class and not Int32, so the payload is read through the raw
    // Unbox address as the int32_t beneath the enum.
    EXPECT_EQ(z::ObjectClass(r), &z::ClassOf<Color>());
    EXPECT_EQ(*static_cast<int32_t*>(z::Unbox(r)), 2);

    int32_t outInt = 0;
    Ref<String> outText;
    // By-reference parameters take the address of the caller's storage. For the string that is the
    // address of the Ref, not of an object, because the callee replaces the reference itself.
    void* outArgs[] = {&outInt, &outText};
    // A void method answers null even when it succeeds, so a null result alone does not mean that
    // the call raised.
    EXPECT_EQ(z::Invoke(z::MethodOf<&Calls::Out>(), nullptr, outArgs, &exc), nullptr);
    EXPECT_EQ(outInt, 7);
    EXPECT_EQ(outText->ToUtf8(), "out");
}

TEST(ZorbelInvoke, InstanceMethodsOnObjectsAndValues)
{
    Ref<Component> comp = z::New<Component>();
    int32_t amount = 30;
    void* args[] = {&amount};
    z::Object* exc = nullptr;
    z::Object* r = z::Invoke(z::MethodOf<&Component::Damage>(), comp.Object(), args, &exc);
    // The constructor leaves health at 100, and 100 - 30 = 70. The result also shows that the call
    // worked on the state of this very object.
    EXPECT_EQ(z::UnboxAs<int32_t>(r), 70);

    Vector3 v{0.5f, 1, 2};
    r = z::Invoke(z::MethodOf<&Vector3::Sum>(), &v, nullptr, &exc);   // a value's address is its `this`
    EXPECT_EQ(z::UnboxAs<float>(r), 3.5f);

    // Virtual methods dispatch on the object, whichever registration is invoked.
    Ref<Square> sq = z::New<Square>();
    sq->side = 3;
    r = z::Invoke(z::MethodOf<&Shape::Area>(), sq.Object(), nullptr, &exc);
    EXPECT_EQ(z::UnboxAs<float>(r), 9.0f);
    Ref<Greeter> g = z::New<Greeter>();
    g->prefix = String::FromUtf8("hello ");
    void* nameArg[] = {String::FromUtf8("you").Object()};
    r = z::Invoke(z::MethodOf<&IGreeter::Greet>(), g.Object(), nameArg, &exc);
    // A reference result is the object itself and not a box, so it is cast directly instead of
    // unboxed.
    EXPECT_EQ(static_cast<String*>(r)->ToUtf8(), "hello you");

    // A null `this` is the callee's null-reference exception, caught like any other.
    r = z::Invoke(z::MethodOf<&Component::Damage>(), nullptr, args, &exc);
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(z::ClassName(z::ObjectClass(exc)), "NullReferenceException");
}

TEST(ZorbelInvoke, ExceptionsLandInTheSlot)
{
    // One row for each raised exception: the method, its single argument, and the class and
    // message the slot must then hold.
    struct Case {
        const z::Method* method;
        void* arg;
        const char* exceptionClass;
        const char* message;
    } cases[] = {
        {z::MethodOf<&Calls::Throw>(), String::FromUtf8("boom").Object(), "InvalidOperationException", "boom"},
        {z::MethodOf<&Calls::AllocateHuge>(), nullptr, "OutOfMemoryException",
         "Insufficient memory to continue the execution of the program."},
    };
    for (const Case& c : cases) {
        void* args[] = {c.arg};
        // Reset for each row, so that a non-null slot after the call can come from that call alone
        // and not from the row before.
        z::Object* exc = nullptr;
        EXPECT_EQ(z::Invoke(c.method, nullptr, args, &exc), nullptr);
        // The fatal form of the check is needed because the next lines read the exception's class
        // and message through this pointer.
        ASSERT_NE(exc, nullptr) << c.exceptionClass;
        EXPECT_STREQ(z::ClassName(z::ObjectClass(exc)), c.exceptionClass);
        EXPECT_EQ(static_cast<Exception*>(exc)->get_Message()->ToUtf8(), c.message);
    }
}

// The no-argument form answers exactly as Invoke with a count of 0: the result, zeros for parameters, and each
// kind of exception in the slot.
TEST(ZorbelInvoke, CallsWithoutArgumentsAnswerAsACountOfZero)
{
    // Folds the outcome of a call into one string so that both call forms can be compared
    // directly. The exception is tested first and null second, because the class of a result can
    // be read only when there is one. Floats print with six decimals, so Three with zeroed
    // arguments gives 0 + 0 - 1 as "-1.000000".
    auto answer = [](z::Object* result, z::Object* exc) {
        if (exc) return std::string(z::ClassName(z::ObjectClass(exc)));
        if (!result) return std::string("null");
        if (z::ObjectClass(result) == &z::ClassOf<float>()) return std::to_string(z::UnboxAs<float>(result));
        return std::to_string(z::UnboxAs<int32_t>(result));
    };
    const struct {
        const z::Method* method;
        const char* expected;
    } cases[] = {
        {z::MethodOf<&Calls::Zero>(), "42"},
        {z::MethodOf<&Calls::Three>(), "-1.000000"},
        {z::MethodOf<&Calls::Throw>(), "InvalidOperationException"},
        {z::MethodOf<&Calls::AllocateHuge>(), "OutOfMemoryException"},
        {nullptr, "null"},
    };
    for (const auto& c : cases) {
        z::Object* exc = reinterpret_cast<z::Object*>(&exc);   // a stale value the call must overwrite
        z::Object* result = z::InvokeWithoutArguments(c.method, nullptr, &exc);
        const std::string fast = answer(result, exc);
        z::Object* generalExc = nullptr;
        result = z::Invoke(c.method, nullptr, nullptr, &generalExc, 0);
        const std::string general = answer(result, generalExc);
        EXPECT_EQ(fast, c.expected);
        EXPECT_EQ(fast, general);

        // The form that drops the result hands the same exception, with the caller's context, to the handler.
        static std::string handed;
        static int32_t handedContext;
        handed = "none";
        handedContext = 0;
        z::CallWithoutArguments(c.method, nullptr, [](z::Object* e, int32_t context) {
            handed = z::ClassName(z::ObjectClass(e));
            handedContext = context;
        }, 5);
        // The exception from the general call serves as the reference. A null method raises
        // nothing, so its row expects the handler not to run and both records to keep their reset
        // values.
        EXPECT_EQ(handed, generalExc ? z::ClassName(z::ObjectClass(generalExc)) : "none") << c.expected;
        EXPECT_EQ(handedContext, generalExc ? 5 : 0);
    }
}

namespace
{
// What the exception handler of the handler-taking callers last received. The callers take a plain function, so
// the record is static; each case resets it.
struct HandedException
{
    static inline std::string name;
    static inline int32_t context;
    static inline std::string trace;

    // Leaves the trace alone: a caller that needs an empty trace clears it itself. The name "none"
    // and the context 0 stand for a handler that did not run.
    static void Reset()
    {
        name = "none";
        context = 0;
    }
    // Copies everything out as plain strings and numbers, so the record holds on to no managed
    // object once the handler returns.
    static void Handle(z::Object* e, int32_t handedContext)
    {
        name = z::ClassName(z::ObjectClass(e));
        context = handedContext;
        trace = static_cast<Exception*>(e)->get_StackTrace()->ToUtf8();
    }
};
}  // namespace

// Instance methods called without arguments and without result: the member runs on its object (an override for
// a virtual), and an exception, a null `this` included, reaches the handler with the context and a stack trace
// that names the method.
TEST(ZorbelInvoke, CallsThatDropTheResultRunTheMemberAndHandTheirExceptionOver)
{
    using Handed = HandedException;
    auto handler = &HandedException::Handle;
    // The table below stores raw pointers taken from these two Refs, so both must stay in scope
    // until the last call.
    Ref<Counter> plain = z::New<Counter>();
    Ref<NamedCounter> named = z::New<NamedCounter>();
    const struct {
        const char* name;
        const z::Method* method;
        Counter* self;
        // The total expected after the call, which starts from 5 in every row: Bump gives 6, the
        // base Clear gives 0, the override gives -1, and a raising call leaves it at 5.
        int32_t total;
        const char* exception;
    } cases[] = {
        {"plain member", z::MethodOf<&Counter::Bump>(), plain.Get(), 6, "none"},
        {"virtual, base", z::MethodOf<&Counter::Clear>(), plain.Get(), 0, "none"},
        {"virtual, override", z::MethodOf<&Counter::Clear>(), named.Get(), -1, "none"},
        {"raises", z::MethodOf<&Counter::Fail>(), plain.Get(), 5, "InvalidOperationException"},
        {"null this", z::MethodOf<&Counter::Bump>(), nullptr, 5, "NullReferenceException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters go back to 5 because rows share them; without this a row would start from
        // whatever total the previous one left.
        plain->total = 5;
        named->total = 5;
        Handed::Reset();
        Handed::trace.clear();
        z::CallWithoutArguments(c.method, c.self, handler, 9);
        EXPECT_EQ(Handed::name, c.exception);
        // The handler receives the context 9 only when something was raised. Rows without an
        // exception must still show the 0 written by Reset.
        EXPECT_EQ(Handed::context, c.self && std::string(c.exception) == "none" ? 0 : 9);
        // With a null object there is no counter of its own to inspect, so the row checks that the
        // plain counter still holds 5.
        EXPECT_EQ((c.self ? c.self : plain.Get())->total, c.total);
    }
    // Fail is called once more because the last row of the loop raised from Bump, and its trace
    // has replaced the one Fail left.
    z::CallWithoutArguments(z::MethodOf<&Counter::Fail>(), plain.Get(), handler, 9);
    EXPECT_NE(Handed::trace.find("  at Tests.Counter.Fail ()"), std::string::npos) << Handed::trace;
}

// The object-answering and object-and-word callers: the member runs (through the virtual on a derived object), the result or the
// written value arrives, and an exception reaches the handler with the context, is reported as raised, and carries a
// trace naming the method, a virtual override included. A method without the fast form takes the invoker's path.
TEST(ZorbelInvoke, ObjectAnsweringAndObjectAndWordCallsRunTheMemberAndHandTheirExceptionOver)
{
    using Handed = HandedException;
    auto handler = &HandedException::Handle;
    Ref<Counter> plain = z::New<Counter>();
    Ref<NamedCounter> named = z::New<NamedCounter>();
    const z::Method* latest = z::MethodOf<&Counter::Latest>();
    const z::Method* tally = z::MethodOf<&Counter::Tally>();
    ASSERT_NE(latest->callForObject, nullptr);
    ASSERT_NE(tally->callWithObjectAndWord, nullptr);
    // A copy without the fast entry forces the invoker's path while everything else about the
    // method stays the same. The registered method is not touched, so other callers keep their
    // fast form.
    z::Method slowLatest = *latest;
    slowLatest.callForObject = nullptr;
    z::Method slowTally = *tally;
    slowTally.callWithObjectAndWord = nullptr;
    const struct {
        const char* name;
        bool fast;
        Counter* self;
        int32_t total;
        const char* result;   // Latest's answer, null when it raises
        // Tally adds the counter's total to the word: 100 + 4 = 104, and 100 - 2 = 98. A negative
        // total makes Latest raise but not Tally, and a null counter leaves the word at 100.
        int64_t tallied;      // the word after Tally, from 100
        const char* exception;
    } cases[] = {
        {"answers", true, plain.Get(), 4, "4", 104, "none"},
        {"derived answers", true, named.Get(), 3, "3", 103, "none"},
        {"raises", true, plain.Get(), -2, nullptr, 98, "InvalidOperationException"},
        {"null", true, nullptr, 0, nullptr, 100, "NullReferenceException"},
        {"invoker path answers", false, named.Get(), 7, "7", 107, "none"},
        {"invoker path raises", false, plain.Get(), -5, nullptr, 95, "InvalidOperationException"},
        {"invoker path null", false, nullptr, 0, nullptr, 100, "NullReferenceException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.self) c.self->total = c.total;
        const bool fails = std::string(c.exception) != "none";
        Handed::Reset();
        // Starts as the opposite of the expected answer, so the check passes only if the call
        // writes the flag in both outcomes.
        bool raised = !fails;
        z::Object* answer = z::CallForObject(c.fast ? latest : &slowLatest, c.self, handler, 9, raised);
        EXPECT_EQ(raised, fails);
        EXPECT_EQ(answer ? static_cast<String*>(answer)->ToUtf8() : std::string("null"), c.result ? c.result : "null");
        EXPECT_EQ(Handed::context, fails ? 9 : 0);
        EXPECT_EQ(Handed::name, c.exception);

        Handed::Reset();
        int64_t word = 100;
        // The word carries the address of a local, through which the method writes its answer.
        // Here the raised flag is the return value, whereas CallForObject reports it through a
        // reference parameter.
        const bool tallyRaised = z::CallWithObjectAndWord(c.fast ? tally : &slowTally, c.self,
            reinterpret_cast<intptr_t>(&word), handler, 4);
        EXPECT_EQ(word, c.tallied);
        EXPECT_EQ(tallyRaised, c.self == nullptr);
        EXPECT_EQ(Handed::name, c.self ? "none" : "NullReferenceException");
        EXPECT_EQ(Handed::context, c.self ? 0 : 4);
    }
    bool raised = false;
    // A negative total makes Latest raise. The object is a NamedCounter, yet the trace is expected
    // to name Counter, the class that declares the method.
    named->total = -1;
    z::CallForObject(latest, named.Get(), handler, 9, raised);
    EXPECT_NE(Handed::trace.find("  at Tests.Counter.Latest ()"), std::string::npos) << Handed::trace;
    // The word is a null address here, so the null counter has to raise before anything is written
    // through it. The handler replaces the stored trace, which is why each trace is checked
    // directly after its own call.
    z::CallWithObjectAndWord(tally, nullptr, 0, handler, 4);
    EXPECT_NE(Handed::trace.find("  at Tests.Counter.Tally (Tests.Counter, System.IntPtr)"), std::string::npos) << Handed::trace;
}

TEST(ZorbelInvoke, ArgumentCountsThatCannotBeServedRaise)
{
    int32_t values[17];
    void* args[17];
    for (int i = 0; i < 17; ++i) {
        values[i] = i + 1;
        args[i] = &values[i];
    }
    const z::Method* seventeen = z::MethodOf<&Calls::Seventeen>();
    z::Object* exc = nullptr;
    // Without a count, all the arguments are taken as present, so 17 parameters are no obstacle: 1
    // + 2 + ... + 17 = 153. The limit of 16 matters only once something has to be filled in, as in
    // the rows below.
    z::Object* r = z::Invoke(seventeen, nullptr, args, &exc);
    ASSERT_EQ(exc, nullptr);
    EXPECT_EQ(z::UnboxAs<int32_t>(r), 17 * 18 / 2);

    struct Case {
        const z::Method* method;
        int32_t count;
        const char* message;
    } cases[] = {
        {seventeen, 16, "Missing arguments can be filled in only for methods of at most 16 parameters."},
        {seventeen, 0, "Missing arguments can be filled in only for methods of at most 16 parameters."},
        {z::MethodOf<&Calls::Three>(), -2, "The argument count of an invocation cannot be negative."},
    };
    for (const Case& c : cases) {
        exc = nullptr;
        EXPECT_EQ(z::Invoke(c.method, nullptr, args, &exc, c.count), nullptr) << c.count;
        ASSERT_NE(exc, nullptr) << c.count;
        EXPECT_STREQ(z::ClassName(z::ObjectClass(exc)), "ArgumentException");
        EXPECT_EQ(static_cast<Exception*>(exc)->get_Message()->ToUtf8(), c.message);
    }
}

TEST(ZorbelInvoke, DefaultConstructorExceptionsGoToTheSlot)
{
    z::Object* exc = reinterpret_cast<z::Object*>(1);
    z::RunDefaultCtor(nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    // Each class's constructor is found once: later constructions run the same one.
    for (int round = 0; round < 2; ++round) {
        z::Object* o = z::ObjectNew(&Component::StaticClass());
        // Overwritten with a value the constructor does not produce, so that finding 100
        // afterwards proves that RunDefaultCtor ran the constructor on this object.
        static_cast<Component*>(o)->health = 7;
        z::RunDefaultCtor(o, &exc);
        // In the second round the slot still holds the faulty constructor's exception from the
        // first, so this also checks that a successful run clears it.
        EXPECT_EQ(exc, nullptr) << round;
        EXPECT_EQ(static_cast<Component*>(o)->health, 100) << round;

        z::Object* faulty = z::ObjectNew(&FaultyConstructor::StaticClass());
        z::RunDefaultCtor(faulty, &exc);
        ASSERT_NE(exc, nullptr) << round;
        EXPECT_EQ(static_cast<Exception*>(exc)->get_Message()->ToUtf8(), "constructor failed") << round;
    }

    // The slot again enters with the last failure in it, so the null check below shows that it is
    // cleared even when no constructor runs.
    z::RunDefaultCtor(z::ObjectNew(&Vector3::StaticClass()), &exc);   // a box: nothing to run
    EXPECT_EQ(exc, nullptr);
}

TEST(ZorbelExceptions, CreatedByNameWithMessages)
{
    z::Object* e = z::NewException(z::CorlibImage(), "System", "ArgumentException", "bad 7");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(static_cast<Exception*>(e)->get_Message()->ToUtf8(), "bad 7");
    // A class that exists but is no exception and a class that does not exist both give null, so
    // callers have one failure to test for.
    EXPECT_EQ(z::NewException(z::CorlibImage(), "System", "String", "x"), nullptr);     // not an exception
    EXPECT_EQ(z::NewException(z::CorlibImage(), "System", "NoSuchThing", "x"), nullptr);

    z::Object* an = z::NewArgumentNull("target");
    EXPECT_EQ(z::ObjectClass(an), &ArgumentNullException::StaticClass());
    EXPECT_EQ(static_cast<Exception*>(an)->get_Message()->ToUtf8(), "Value cannot be null.\nParameter name: target");
    EXPECT_EQ(static_cast<ArgumentException*>(an)->get_ParamName()->ToUtf8(), "target");

    try {
        // Raise leaves by a C++ exception that wraps the same managed object, so FAIL is reached
        // only if it returns. The Is checks then follow inheritance: an ArgumentNullException is
        // also an ArgumentException.
        z::Raise(an);
        FAIL();
    } catch (const z::ManagedException& ex) {
        EXPECT_EQ(ex.Get(), an);
        EXPECT_TRUE(ex.Is<ArgumentException>());
        EXPECT_FALSE(ex.Is<NullReferenceException>());
    }
}

TEST(ZorbelExceptions, StackTracesNameRegisteredMethods)
{
    void* args[] = {String::FromUtf8("deep").Object()};
    z::Object* exc = nullptr;
    z::Invoke(z::MethodOf<&Calls::Throw>(), nullptr, args, &exc);
    ASSERT_NE(exc, nullptr);
    std::string trace = static_cast<Exception*>(exc)->get_StackTrace()->ToUtf8();
    EXPECT_NE(trace.find("  at Tests.Calls.Throw (System.String)"), std::string::npos) << trace;
    std::string text = static_cast<Exception*>(exc)->ToString()->ToUtf8();
    // Searching backwards from position 0 is a starts-with test. The text goes on with the stack
    // trace, so comparing the whole string would not do.
    EXPECT_EQ(text.rfind("System.InvalidOperationException: deep\n", 0), 0u) << text;

    // The same call sites again, now named from what the first trace learned about them.
    z::Object* again = nullptr;
    z::Invoke(z::MethodOf<&Calls::Throw>(), nullptr, args, &again);
    ASSERT_NE(again, nullptr);
    // The two Invoke calls stand on different lines, yet the texts must be equal, so a trace may
    // not contain anything that depends on the position within the calling function.
    EXPECT_EQ(static_cast<Exception*>(again)->get_StackTrace()->ToUtf8(), trace);
}

TEST(ZorbelExceptionsDeathTest, UnhandledExceptionsEndTheProcessWithTheirOwnStatus)
{
    // The threadsafe style runs the test binary again for the child instead of continuing from a
    // plain fork, which matters when the process may already have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The null exception slot is the point here: with nowhere to put the exception, Invoke has to
    // end the process. The expected text is matched as a pattern against standard error.
    EXPECT_EXIT(
        {
            void* args[] = {String::FromUtf8("fatal").Object()};
            z::Invoke(z::MethodOf<&Calls::Throw>(), nullptr, args, nullptr);
        },
        ::testing::ExitedWithCode(z::kUnhandledExceptionExitStatus), "Unhandled Exception: System.InvalidOperationException: fatal");
}

// Boolean and small integer results come back in boxes made once; every other value gets a box of its
// own. Either way the box holds the method's answer, also after other calls gave other answers.
TEST(ZorbelInvoke, SmallResultsShareBoxesThatKeepTheirValues)
{
    z::Object* exc = nullptr;
    auto twice = [&](int32_t n) {
        void* args[] = {&n};
        return z::Invoke(z::MethodOf<&NamedCounter::Twice>(), nullptr, args, &exc);
    };
    struct Case { int32_t argument; bool shared; };
    // Sharing depends on the result, which is twice the argument. -64 and 511 give -128 and 1022
    // and are shared, while -65 and 512 give -130 and 1024 and are not.
    const Case cases[] = {{0, true}, {-64, true}, {511, true}, {-65, false}, {512, false}, {1 << 20, false}};
    for (const Case& c : cases) {
        z::Object* first = twice(c.argument);
        z::Object* second = twice(c.argument);
        // A call with another answer in between would show up in the two earlier boxes if a box
        // were reused for a different value.
        twice(c.argument + 1);
        EXPECT_EQ(z::UnboxAs<int32_t>(first), 2 * c.argument) << c.argument;
        EXPECT_EQ(z::UnboxAs<int32_t>(second), 2 * c.argument) << c.argument;
        EXPECT_EQ(first == second, c.shared) << c.argument;
        EXPECT_EQ(z::ObjectClass(first), &z::ClassOf<int32_t>()) << c.argument;
    }
    Ref<Object> someObject = z::New<Component>();
    void* nullArg[] = {nullptr};
    void* objectArg[] = {someObject.Object()};
    z::Object* yes = z::Invoke(z::MethodOf<&Calls::IsNullArg>(), nullptr, nullArg, &exc);
    z::Object* no = z::Invoke(z::MethodOf<&Calls::IsNullArg>(), nullptr, objectArg, &exc);
    // The collection runs between making the boxes and reading them. The shared boxes must survive
    // it, and the last check expects a later call to return the very same one.
    z::Collect();
    EXPECT_TRUE(z::UnboxAs<bool>(yes));
    EXPECT_FALSE(z::UnboxAs<bool>(no));
    EXPECT_EQ(z::ObjectClass(yes), &z::ClassOf<bool>());
    EXPECT_EQ(z::Invoke(z::MethodOf<&Calls::IsNullArg>(), nullptr, nullArg, &exc), yes);
}
