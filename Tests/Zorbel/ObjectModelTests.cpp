// Layouts, allocation, boxing, strings and arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Tests/Zorbel/Fixtures.h"

using namespace TestManaged;
namespace z = zorbel;

// The object header takes the first 16 bytes, so Component's first field begins right behind it.
// Both offsets are checked at compile time, and a change to the header or to the field order stops
// the build here before any test runs.
static_assert(offsetof(Component, m_CachedPtr) == 16);
static_assert(offsetof(Greeter, prefix) == 24);   // the interface's vtable pointer sits at +16

// The same layout is checked from two sides: the runtime's own lookups by class and field name,
// and raw memory or sizeof as the C++ compiler sees it. Code that goes one way and code that goes
// the other must land on the same bytes.
TEST(ZorbelObjectModel, HeaderHoldsTheClassAndFieldsStartAt16)
{
    Ref<Component> c = z::Allocate<Component>();
    EXPECT_EQ(z::ObjectClass(c.Object()), &Component::StaticClass());
    // Reads the class pointer straight from byte 8 of the object, so the header slot itself is
    // checked and not only what ObjectClass returns.
    EXPECT_EQ(*reinterpret_cast<const z::Class* const*>(reinterpret_cast<const char*>(c.Object()) + 8),
              &Component::StaticClass());
    // Field offsets count from the start of the object, header included, which is why the first
    // field reports 16 and not 0.
    EXPECT_EQ(z::FieldOffset(z::FieldFromName(&Component::StaticClass(), "m_CachedPtr")), 16);
    EXPECT_EQ(z::FieldOffset(z::FieldFromName(&Greeter::StaticClass(), "prefix")), 24);
    EXPECT_EQ(z::ClassInstanceSize(&Component::StaticClass()), static_cast<int32_t>(sizeof(Component)));
}

TEST(ZorbelObjectModel, ObjectNewRunsNoConstructorAndRefusesAbstractClasses)
{
    // The counter is static and other tests create components too, so only the change from this
    // starting value means anything.
    int32_t before = Component::s_created;
    z::Object* o = z::ObjectNew(&Component::StaticClass());
    ASSERT_NE(o, nullptr);
    // The constructor sets health to 100, as the check after RunDefaultCtor shows. Zero here means
    // the memory came cleared and no constructor ran.
    EXPECT_EQ(static_cast<Component*>(o)->health, 0);
    EXPECT_EQ(Component::s_created, before);

    // RunDefaultCtor reports a raised exception through this out parameter. It starts as null, so
    // null afterwards stands for a constructor that finished normally.
    z::Object* exc = nullptr;
    z::RunDefaultCtor(o, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(static_cast<Component*>(o)->health, 100);
    EXPECT_EQ(Component::s_created, before + 1);

    // A class that cannot be instantiated gives null, not a managed exception, so callers have to
    // check the result. An interface and a null class are answered the same way.
    EXPECT_EQ(z::ObjectNew(&Shape::StaticClass()), nullptr);
    EXPECT_EQ(z::ObjectNew(&IGreeter::StaticClass()), nullptr);
    EXPECT_EQ(z::ObjectNew(nullptr), nullptr);
}

TEST(ZorbelObjectModel, ValueTypesBoxWithTheValueAt16)
{
    z::Object* box = z::ObjectNew(&Vector3::StaticClass());
    ASSERT_NE(box, nullptr);
    // Unbox returns a pointer into the box, not a copy: the value's address is the box's address
    // plus the 16 header bytes.
    EXPECT_EQ(z::Unbox(box), reinterpret_cast<char*>(box) + 16);
    // For a value type the instance size is that of its box, 16 + 12 = 28 bytes. The bare 12 bytes
    // are what an array element takes.
    EXPECT_EQ(z::ClassInstanceSize(&Vector3::StaticClass()), 16 + 12);

    z::Object* i = z::Box<int32_t>(-5);
    EXPECT_EQ(z::ObjectClass(i), &z::ClassOf<int32_t>());
    EXPECT_EQ(z::UnboxAs<int32_t>(i), -5);
    EXPECT_EQ(*static_cast<int32_t*>(z::Unbox(i)), -5);
    // An enum's box holds just the underlying integer, so Blue reads back as 4 through a plain
    // int32_t pointer.
    z::Object* e = z::Box(Color::Blue);
    EXPECT_EQ(*static_cast<int32_t*>(z::Unbox(e)), 4);
    EXPECT_EQ(z::Unbox(nullptr), nullptr);
}

TEST(ZorbelObjectModel, StringsConvertUtf8BothWays)
{
    // The way back has its own column because malformed input does not survive the round trip:
    // each bad byte becomes U+FFFD, which is three bytes in UTF-8. The truncated pair E2 82 thus
    // gives two UTF-16 units and six bytes on return.
    struct Case {
        const char* utf8;
        std::u16string utf16;
        const char* back;
    } cases[] = {
        {"", u"", ""},
        {"plain", u"plain", "plain"},
        {"caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},   // a surrogate pair
        {"bad\xFFz", u"bad\uFFFDz", "bad\xEF\xBF\xBDz"},            // malformed byte
        {"\xE2\x82", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // truncated sequence
        {"\x7F\x80", u"\u007F\uFFFD", "\x7F\xEF\xBF\xBD"},            // the last ASCII byte, then a stray one
    };
    for (const Case& c : cases) {
        z::String* s = z::StringFromUtf8(c.utf8);
        ASSERT_NE(s, nullptr) << c.utf8;
        // Length counts UTF-16 units, not characters or bytes: the four-byte emoji has length 2.
        EXPECT_EQ(z::StringLength(s), static_cast<int32_t>(c.utf16.size())) << c.utf8;
        EXPECT_EQ(std::u16string(z::StringChars(s), c.utf16.size()), c.utf16) << c.utf8;
        // A zero unit follows the last character and is not part of the length.
        EXPECT_EQ(z::StringChars(s)[c.utf16.size()], u'\0') << c.utf8;
        EXPECT_EQ(s->ToUtf8(), c.back) << c.utf8;
    }
    z::String* counted = z::StringFromUtf8("abcdef", 3);
    EXPECT_EQ(counted->ToUtf8(), "abc");
    // The characters start at byte 20, four bytes after the 16-byte header.
    EXPECT_EQ(reinterpret_cast<char*>(const_cast<char16_t*>(z::StringChars(counted))) - reinterpret_cast<char*>(counted), 20);
    EXPECT_EQ(z::StringFromUtf8(nullptr), nullptr);
    EXPECT_EQ(z::StringLength(nullptr), 0);
}

TEST(ZorbelObjectModel, StringsCompareByValueAndLiteralsAreInterned)
{
    using z::operator""_s;
    Ref<String> a = String::FromUtf8("same");
    Ref<String> b = String::FromUtf8("same");
    // Two conversions of the same text make two objects, so the equality below can only come from
    // comparing contents.
    EXPECT_NE(a.Object(), b.Object());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a->Equals(Ref<Object>(b)));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a == String::FromUtf8("other"));
    EXPECT_FALSE(a == Ref<String>());
    // Unlike FromUtf8, the same literal written twice yields one object, so here even the
    // addresses match.
    EXPECT_EQ("lit"_s.Object(), "lit"_s.Object());
    EXPECT_EQ("lit"_s->ToUtf8(), "lit");
}

TEST(ZorbelObjectModel, ArraysHoldElementsAt32)
{
    z::ArrayObject* a = z::ArrayNew(&z::ClassOf<int32_t>(), 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(z::ArrayLength(a), 5u);
    EXPECT_EQ(z::ArrayLength(nullptr), 0u);
    const z::Class* ac = z::ObjectClass(a);
    // Compared by address: asking for the one-dimensional array class of an element type gives the
    // very class the array was created with.
    EXPECT_EQ(ac, z::ArrayClassOf(&z::ClassOf<int32_t>(), 1));
    EXPECT_EQ(z::ArrayElementSize(ac), 4);
    EXPECT_STREQ(z::ClassName(ac), "Int32[]");
    EXPECT_EQ(z::ElementType(z::ClassType(ac)), z::kElemSzArray);
    // Value elements lie inline without a header, 12 bytes for a Vector3, while reference elements
    // are 8-byte pointers whatever the size of their class.
    EXPECT_EQ(z::ArrayElementSize(z::ArrayClassOf(&Vector3::StaticClass(), 1)), 12);
    EXPECT_EQ(z::ArrayElementSize(z::ArrayClassOf(&Component::StaticClass(), 1)), 8);

    auto typed = Array<int32_t>::New(3);
    typed[2] = 9;
    // Elements begin at byte 32, and index 2 of a four-byte type adds 2 * 4 = 8, so the value is
    // read from byte 40.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(typed.Object()) + 32 + 8), 9);
    EXPECT_EQ(z::ObjectClass(typed.Object()), ac);
}

TEST(ZorbelObjectModel, BadIndexesAndNullReferencesRaiseManagedExceptions)
{
    // With length 2 the valid indexes are 0 and 1, so index 2 in the table is the first one past
    // the end.
    auto arr = Array<Ref<Object>>::New(2);
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* exceptionClass;
    } cases[] = {
        {"index past end", [&] { (void)arr[2]; }, "IndexOutOfRangeException"},
        {"negative index", [&] { (void)arr[-1]; }, "IndexOutOfRangeException"},
        {"null deref", [] { Ref<Component> c; (void)c->health; }, "NullReferenceException"},
        {"string char", [] { (void)String::FromUtf8("ab")->get_Chars(2); }, "IndexOutOfRangeException"},
        {"bad cast", [] { (void)z::Cast<Component>(Ref<Object>(String::FromUtf8("x"))); }, "InvalidCastException"},
    };
    for (const Case& c : cases) {
        // Only ManagedException is caught, and its exact class name is compared, so a base or
        // derived exception class would not pass.
        try {
            c.body();
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const z::ManagedException& e) {
            EXPECT_STREQ(z::ClassName(z::ObjectClass(e.Get())), c.exceptionClass) << c.name;
        }
    }
}

// An interface reference finds its interface part whatever object it met last: objects of other
// classes in between, implementers or not, never leave it with a stale answer.
TEST(ZorbelObjectModel, InterfaceReferencesStayRightAcrossObjectsOfOtherClasses)
{
    Ref<Greeter> first = z::New<Greeter>();
    Ref<Greeter> second = z::New<Greeter>();
    first->prefix = String::FromUtf8("a ");
    second->prefix = String::FromUtf8("b ");
    Ref<Square> square = z::New<Square>();
    // Converting an object that lacks the interface gives a null reference and raises nothing.
    const Ref<IGreeter> notAGreeter = Ref<IGreeter>::FromObject(square.Object());
    // The second round starts with whatever the first one left remembered, so a stale answer has a
    // chance to show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Ref<IGreeter>::FromObject(first.Object())->Greet(String::FromUtf8("x"))->ToUtf8(), "a x");
        EXPECT_EQ(notAGreeter.Get(), nullptr);
        EXPECT_EQ(Ref<IGreeter>::FromObject(second.Object())->Greet(String::FromUtf8("y"))->ToUtf8(), "b y");
        // Get returns the address of the interface part inside the object, the same adjustment
        // static_cast makes.
        EXPECT_EQ(Ref<IGreeter>::FromObject(second.Object()).Get(), static_cast<IGreeter*>(second.Get()));
    }
}

// The typed test answers from the exact class, the parent chain or a per-interface memory of the last classes seen;
// every answer must stay the class graph's, also when objects of different classes alternate and for arrays, whose
// reference elements make them instances of arrays of the elements' bases.
TEST(ZorbelObjectModel, TypedTestsAgreeWithTheClassGraphWhateverCameBefore)
{
    Ref<Object> greeter = z::New<Greeter>();
    Ref<Object> square = z::Allocate<Square>();
    Ref<Object> component = z::Allocate<Component>();
    Ref<Object> squares = Array<Ref<Square>>::New(2);
    Ref<Object> numbers = Array<int32_t>::New(2);
    // Order matters in this table: the IGreeter rows go from greeter to square, back to greeter
    // and on to component, so a remembered yes or no meets an object that needs the other answer.
    struct Case {
        const char* what;
        Ref<Object> o;
        bool (*test)(const Object*);
        bool expected;
    } cases[] = {
        {"greeter is a greeter", greeter, &z::Is<Greeter>, true},
        {"greeter is an object", greeter, &z::Is<Object>, true},
        {"greeter greets", greeter, &z::Is<IGreeter>, true},
        {"square does not greet", square, &z::Is<IGreeter>, false},
        {"greeter greets again", greeter, &z::Is<IGreeter>, true},
        {"component does not greet", component, &z::Is<IGreeter>, false},
        {"square is a shape", square, &z::Is<Shape>, true},
        {"square is an object", square, &z::Is<Object>, true},
        {"square is no component", square, &z::Is<Component>, false},
        {"greeter is no shape", greeter, &z::Is<Shape>, false},
        {"square array is a shape array", squares, &z::Is<Array<Ref<Shape>>>, true},
        {"square array is a square array", squares, &z::Is<Array<Ref<Square>>>, true},
        {"square array is no component array", squares, &z::Is<Array<Ref<Component>>>, false},
        {"square array is an object", squares, &z::Is<Object>, true},
        {"number array is no shape array", numbers, &z::Is<Array<Ref<Shape>>>, false},
        {"null is nothing", Ref<Object>(), &z::Is<Object>, false},
        {"null does not greet", Ref<Object>(), &z::Is<IGreeter>, false},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(c.test(c.o.Object()), c.expected) << c.what << ", round " << round;
}

TEST(ZorbelObjectModel, CastsFollowManagedTypeTests)
{
    Ref<Greeter> g = z::New<Greeter>();
    Ref<Object> o = g;
    EXPECT_TRUE(z::Is<Greeter>(o));
    EXPECT_TRUE(z::Is<IGreeter>(o));
    EXPECT_FALSE(z::Is<Component>(o));
    // As answers a mismatch with null, where Cast raises InvalidCastException.
    EXPECT_EQ(z::As<Component>(o).Object(), nullptr);
    EXPECT_EQ(z::Cast<Greeter>(Ref<Object>()).Object(), nullptr);   // null casts to anything
    g->prefix = String::FromUtf8("hi ");
    Ref<IGreeter> i = z::Cast<IGreeter>(o);
    // Object() on an interface reference gives the object's start, not the interface part, so
    // references of different static types to one object compare equal by address.
    EXPECT_EQ(i.Object(), g.Object());   // interface references hold the object start
    EXPECT_EQ(i->Greet(String::FromUtf8("bo"))->ToUtf8(), "hi bo");
}
