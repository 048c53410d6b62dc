// Images, class lookup, member tables, types and the freeze checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Corlib/CommonTypes.h"
#include "Zorbel/Internal.h"

using namespace TestManaged;
namespace z = zorbel;

namespace {

// Looks the image up by assembly name on each call, so the helper needs no state and works in any
// test order.
const z::Image* TestImg() { return z::AssemblyImage(z::OpenAssembly(z::CurrentDomain(), "TestManaged.dll")); }

// Collects the names a cursor yields. The cursor starts at null, is advanced by each call to next,
// and ends when next returns null. Item is deduced from the name function, so one helper serves
// fields, methods and nested classes.
template <class Next, class Item>
std::vector<std::string> Names(const z::Class* c, Next next, const char* (*name)(const Item*)) {
    std::vector<std::string> out;
    z::Iter it = nullptr;
    while (const Item* m = next(c, &it)) out.push_back(name(m));
    return out;
}

}  // namespace

TEST(ZorbelMetadata, DomainAndImages)
{
    EXPECT_STREQ(z::DomainName(z::CurrentDomain()), "ZORBEL Root Domain");
    EXPECT_STREQ(z::RuntimeVersion(), "v4.0.30319");
    EXPECT_STREQ(z::ImageName(z::CorlibImage()), "mscorlib.dll");
    EXPECT_EQ(z::AssemblyImage(z::OpenAssembly(z::CurrentDomain(), "mscorlib.dll")), z::CorlibImage());
    // The directory part of the path is ignored: the assembly is found by its file name and gives
    // the same image as the bare name.
    EXPECT_EQ(z::AssemblyImage(z::OpenAssembly(z::CurrentDomain(), "/data/Managed/TestManaged.dll")), TestImg());
    EXPECT_EQ(z::OpenAssembly(z::CurrentDomain(), "Missing.dll"), nullptr);
    EXPECT_EQ(z::OpenAssembly(z::CurrentDomain(), "testmanaged.dll"), nullptr);   // names are case-sensitive
    EXPECT_EQ(z::ClassImage(&Component::StaticClass()), TestImg());
    EXPECT_EQ(z::ClassImage(&String::StaticClass()), z::CorlibImage());
    EXPECT_NE(z::CurrentThread(), nullptr);
}

// The lookup needs image, namespace and name to match together. The rows that expect null each get
// one of them wrong, such as Object asked of the test image. A generic definition is found under
// its name with the parameter count, Box`1.
TEST(ZorbelMetadata, ClassLookupByImageNamespaceAndName)
{
    struct Case {
        const z::Image* image;
        const char* ns;
        const char* name;
        const z::Class* expected;
    } cases[] = {
        {z::CorlibImage(), "System", "Object", &Object::StaticClass()},
        {z::CorlibImage(), "System", "String", &String::StaticClass()},
        {z::CorlibImage(), "System", "Int32", &z::ClassOf<int32_t>()},
        {z::CorlibImage(), "System", "Single", &z::ClassOf<float>()},
        {z::CorlibImage(), "System", "IntPtr", &IntPtr::StaticClass()},
        {z::CorlibImage(), "System", "Array", &ArrayBase::StaticClass()},
        {z::CorlibImage(), "System", "MissingMethodException", &MissingMethodException::StaticClass()},
        {TestImg(), "Tests", "Component", &Component::StaticClass()},
        {TestImg(), "Tests", "Box`1", &BoxDefinition()},
        {TestImg(), "Tests", "Color", &z::ClassOf<Color>()},
        {TestImg(), "Tests", "Inner", nullptr},              // nested types only through their declaring class
        {TestImg(), "", "Component", nullptr},
        {TestImg(), "System", "Object", nullptr},
        {z::CorlibImage(), "System", "Nope", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(z::ClassFromName(c.image, c.ns, c.name), c.expected) << c.name;
}

// The expected lists are in registration order, with static fields among the instance fields and
// the constructor under the name .ctor. Reordering the registration of Component therefore breaks
// this test.
TEST(ZorbelMetadata, CursorsFollowRegistrationOrder)
{
    const z::Class* c = &Component::StaticClass();
    EXPECT_EQ(Names(c, &z::NextField, &z::FieldName),
              (std::vector<std::string>{"m_CachedPtr", "health", "label", "s_created", "s_registry"}));
    EXPECT_EQ(Names(c, &z::NextMethod, &z::MethodName),
              (std::vector<std::string>{"Damage", "get_label", "CountTo", "FailAfterOne", ".ctor"}));
    EXPECT_EQ(Names(c, &z::NextNested, &z::ClassName), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(z::ClassDeclaring(&Component::Inner::StaticClass()), c);
    // A null class ends the walk at once, before the equally null cursor is used.
    EXPECT_EQ(z::NextField(nullptr, nullptr), nullptr);
}

TEST(ZorbelMetadata, FieldsKnowTheirTypesOffsetsAndFlags)
{
    struct Case {
        const z::Class* klass;
        const char* field;
        int32_t elementType;
        const z::Class* type;
        // Counted from the start of the object, including its 16-byte header. In Component the
        // pointer takes 16 to 23, health starts at 24, and label is aligned up from 28 to 32.
        // Vector3's y is 16 + 4 = 20 although the bare struct has no header. A static field
        // reports 0.
        int32_t offset;
        uint32_t flags;
    } cases[] = {
        {&Component::StaticClass(), "m_CachedPtr", z::kElemI, &IntPtr::StaticClass(), 16, z::kPrivate},
        {&Component::StaticClass(), "health", z::kElemI4, &z::ClassOf<int32_t>(), 24, z::kPublic},
        {&Component::StaticClass(), "label", z::kElemString, &String::StaticClass(), 32, z::kPrivate},
        {&Component::StaticClass(), "s_created", z::kElemI4, &z::ClassOf<int32_t>(), 0, z::kPublic | z::kStatic},
        {&Vector3::StaticClass(), "y", z::kElemR4, &z::ClassOf<float>(), 20, z::kPublic},   // header counted
        {&Box<int64_t>::StaticClass(), "value", z::kElemI8, &z::ClassOf<int64_t>(), 16, z::kPublic},
        {&Box<Ref<Component>>::StaticClass(), "value", z::kElemClass, &Component::StaticClass(), 16, z::kPublic},
        {&Box<Color>::StaticClass(), "value", z::kElemValueType, &z::ClassOf<Color>(), 16, z::kPublic},
        {&Box<Ref<Array<float>>>::StaticClass(), "value", z::kElemSzArray, z::ArrayClassOf(&z::ClassOf<float>(), 1), 16, z::kPublic},
        {&Box<Ref<Object>>::StaticClass(), "value", z::kElemObject, &Object::StaticClass(), 16, z::kPublic},
    };
    for (const Case& c : cases) {
        const z::Field* f = z::FieldFromName(c.klass, c.field);
        // Fatal, because each check below goes through the field that was found.
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(z::ElementType(z::FieldType(f)), c.elementType) << c.field;
        EXPECT_EQ(z::TypeClass(z::FieldType(f)), c.type) << c.field;
        EXPECT_EQ(z::FieldOffset(f), c.offset) << c.field;
        EXPECT_EQ(z::FieldFlags(f), c.flags) << c.field;
        EXPECT_EQ(z::FieldOwner(f), c.klass) << c.field;
    }
    // The offset of a static field says nothing about where it lives; its address comes from this
    // call and must be the C++ variable itself.
    EXPECT_EQ(z::FieldStaticAddress(z::FieldFromName(&Component::StaticClass(), "s_created")), &Component::s_created);
    EXPECT_EQ(z::FieldFromName(&Component::StaticClass(), "nope"), nullptr);
}

TEST(ZorbelMetadata, ClassTestsAndFlags)
{
    struct Case {
        const z::Class* c;
        // The order of these columns is the order of the values in each row. An interface counts
        // as abstract too, bool is a value type but not blittable, and a generic definition and
        // its closed instance are told apart by the last two columns.
        bool valueType, isEnum, blittable, abstract, interface, genericDef, inflated;
        uint32_t flags;
    } cases[] = {
        {&Component::StaticClass(), false, false, false, false, false, false, false, z::kTypePublic},
        {&Shape::StaticClass(), false, false, false, true, false, false, false, z::kTypePublic | z::kTypeAbstract},
        {&Square::StaticClass(), false, false, false, false, false, false, false, z::kTypePublic | z::kTypeSealed},
        {&IGreeter::StaticClass(), false, false, false, true, true, false, false, z::kTypePublic | z::kTypeInterface | z::kTypeAbstract},
        {&Vector3::StaticClass(), true, false, true, false, false, false, false, z::kTypePublic | z::kTypeSealed},
        {&z::ClassOf<Color>(), true, true, true, false, false, false, false, z::kTypePublic | z::kTypeSealed},
        {&z::ClassOf<int32_t>(), true, false, true, false, false, false, false, z::kTypePublic | z::kTypeSealed | z::kTypeSerializable},
        {&z::ClassOf<bool>(), true, false, false, false, false, false, false, z::kTypePublic | z::kTypeSealed | z::kTypeSerializable},
        {&BoxDefinition(), false, false, false, false, false, true, false, z::kTypePublic},
        {&Box<int32_t>::StaticClass(), false, false, false, false, false, false, true, z::kTypePublic},
    };
    for (const Case& c : cases) {
        // Adds the class name to each failure below, since the compared values are bare booleans
        // and would not show which row failed.
        SCOPED_TRACE(z::ClassName(c.c));
        EXPECT_EQ(z::ClassIsValueType(c.c), c.valueType);
        EXPECT_EQ(z::ClassIsEnum(c.c), c.isEnum);
        EXPECT_EQ(z::ClassIsBlittable(c.c), c.blittable);
        EXPECT_EQ(z::ClassIsAbstract(c.c), c.abstract);
        EXPECT_EQ(z::ClassIsInterface(c.c), c.interface);
        EXPECT_EQ(z::ClassIsGenericDefinition(c.c), c.genericDef);
        EXPECT_EQ(z::ClassIsInflated(c.c), c.inflated);
        EXPECT_EQ(z::ClassFlags(c.c), c.flags);
    }
    EXPECT_EQ(z::ClassParent(&Object::StaticClass()), nullptr);
    EXPECT_EQ(z::ClassParent(&Square::StaticClass()), &Shape::StaticClass());
    EXPECT_EQ(z::ClassParent(&Vector3::StaticClass()), &ValueType::StaticClass());
    EXPECT_EQ(z::ClassParent(&z::ClassOf<Color>()), &Enum::StaticClass());
    // The enum itself is a class derived from Enum; the integer that stores it is reached through
    // its base type, here Int32. Any class that is not an enum, such as Vector3, gives null.
    EXPECT_EQ(z::TypeClass(z::EnumBaseType(&z::ClassOf<Color>())), &z::ClassOf<int32_t>());
    EXPECT_EQ(z::EnumBaseType(&Vector3::StaticClass()), nullptr);
    // A closed instance keeps a pointer to its definition and also shares its name, so the name
    // alone cannot tell Box of int from the definition.
    EXPECT_EQ(Box<int32_t>::StaticClass().genericDef, &BoxDefinition());
    EXPECT_STREQ(z::ClassName(&Box<int32_t>::StaticClass()), "Box`1");
}

// The flag decides whether implemented interfaces count. Greeter is a subclass of IGreeter only
// with the flag set, while the chain of base classes is followed either way. A class counts as its
// own subclass, and a null class is a subclass of nothing.
TEST(ZorbelMetadata, SubclassTestsWithAndWithoutInterfaces)
{
    struct Case {
        const z::Class* c;
        const z::Class* base;
        bool withInterfaces, expected;
    } cases[] = {
        {&Square::StaticClass(), &Shape::StaticClass(), false, true},
        {&Square::StaticClass(), &Square::StaticClass(), false, true},
        {&Square::StaticClass(), &Object::StaticClass(), false, true},
        {&Shape::StaticClass(), &Square::StaticClass(), true, false},
        {&Greeter::StaticClass(), &IGreeter::StaticClass(), true, true},
        {&Greeter::StaticClass(), &IGreeter::StaticClass(), false, false},
        {&Component::StaticClass(), &IGreeter::StaticClass(), true, false},
        // An interface is its own subclass, with or without the interface lists.
        {&IGreeter::StaticClass(), &IGreeter::StaticClass(), true, true},
        {&IGreeter::StaticClass(), &IGreeter::StaticClass(), false, true},
        {&MissingMethodException::StaticClass(), &Exception::StaticClass(), false, true},
        {nullptr, &Object::StaticClass(), true, false},
        // More interfaces asked of one class than it keeps answers for.
        {&Collections::ArrayList::StaticClass(), &Collections::IList::StaticClass(), true, true},
        {&Collections::ArrayList::StaticClass(), &IGreeter::StaticClass(), true, false},
        {&Collections::ArrayList::StaticClass(), &Collections::IDictionary::StaticClass(), true, false},
        {&Collections::ArrayList::StaticClass(), &IDisposable::StaticClass(), true, false},
        {&Collections::ArrayList::StaticClass(), &Collections::IEnumerator::StaticClass(), true, false},
        {&Greeter::StaticClass(), &Collections::IList::StaticClass(), true, false},
        {&Greeter::StaticClass(), &IDisposable::StaticClass(), true, false},
    };
    // Asked again and in turn, the answers stay the same (they are remembered per class).
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(z::IsSubclassOf(c.c, c.base, c.withInterfaces), c.expected)
                << (c.c ? c.c->name : "null") << " : " << c.base->name << " " << c.withInterfaces << " round " << round;
}

TEST(ZorbelMetadata, AttributesAreFoundByClass)
{
    EXPECT_TRUE(z::ClassHasAttribute(&Component::StaticClass(), &MarkerAttribute::StaticClass()));
    // Asking for the base class Attribute also matches, because the search accepts attributes
    // derived from the class asked for.
    EXPECT_TRUE(z::ClassHasAttribute(&Component::StaticClass(), &Attribute::StaticClass()));
    EXPECT_FALSE(z::ClassHasAttribute(&Square::StaticClass(), &MarkerAttribute::StaticClass()));
    EXPECT_TRUE(z::FieldHasAttribute(z::FieldFromName(&Component::StaticClass(), "health"), &MarkerAttribute::StaticClass()));
    EXPECT_FALSE(z::FieldHasAttribute(z::FieldFromName(&Component::StaticClass(), "label"), &MarkerAttribute::StaticClass()));
    EXPECT_TRUE(z::MethodHasAttribute(z::MethodOf<&Component::Damage>(), &MarkerAttribute::StaticClass()));
    EXPECT_TRUE(z::MethodHasAttribute(z::MethodOf<&Component::Damage>(), &Attribute::StaticClass()));
    EXPECT_FALSE(z::MethodHasAttribute(z::MethodOf<&Component::get_label>(), &MarkerAttribute::StaticClass()));
    // A null method has no attributes; the question is answered with false instead of reading
    // through the pointer.
    EXPECT_FALSE(z::MethodHasAttribute(nullptr, &MarkerAttribute::StaticClass()));
}

TEST(ZorbelMetadata, FieldAttributesKeepTheirOrderAndTheStringTheyWereGiven)
{
    const z::Field* health = z::FieldFromName(&Component::StaticClass(), "health");
    // The same attribute class appears twice on this field, so entries are told apart by index and
    // not by class. Fatal, because the indexes below rely on the count.
    ASSERT_EQ(z::FieldAttributeCount(health), 2u);
    EXPECT_EQ(z::FieldAttributeClass(health, 0), &MarkerAttribute::StaticClass());
    // Null means that the attribute was given no string. The second entry was given one and
    // returns it unchanged.
    EXPECT_EQ(z::FieldAttributeText(health, 0), nullptr);
    EXPECT_EQ(z::FieldAttributeClass(health, 1), &MarkerAttribute::StaticClass());
    EXPECT_STREQ(z::FieldAttributeText(health, 1), "hitPoints");
    // An index equal to the count is past the end and gives null for both the class and the text.
    EXPECT_EQ(z::FieldAttributeClass(health, 2), nullptr);
    EXPECT_EQ(z::FieldAttributeText(health, 2), nullptr);
    EXPECT_EQ(z::FieldAttributeCount(z::FieldFromName(&Component::StaticClass(), "label")), 0u);
    EXPECT_EQ(z::FieldAttributeCount(nullptr), 0u);
    // The record stores a factory rather than an instance, so the attribute object comes into
    // being when the factory is called.
    const z::AttributeRecord& a = Component::StaticClass().attrs.at(0);
    z::Object* instance = a.factory();
    EXPECT_EQ(z::ObjectClass(instance), &MarkerAttribute::StaticClass());
}

TEST(ZorbelMetadata, MethodsKnowTheirSignatures)
{
    const z::Method* three = z::MethodOf<&Calls::Three>();
    ASSERT_NE(three, nullptr);
    EXPECT_STREQ(z::MethodName(three), "Three");
    EXPECT_EQ(z::MethodParamCount(three), 3);
    EXPECT_EQ(z::TypeClass(z::MethodParamType(three, 0)), &z::ClassOf<int32_t>());
    EXPECT_EQ(z::TypeClass(z::MethodParamType(three, 1)), &Vector3::StaticClass());
    EXPECT_EQ(z::ElementType(z::MethodParamType(three, 2)), z::kElemString);
    // Three has parameters 0 to 2, so index 3 is one past the end and gives null rather than
    // reading beyond the table.
    EXPECT_EQ(z::MethodParamType(three, 3), nullptr);
    EXPECT_EQ(z::TypeClass(z::MethodReturnType(three)), &z::ClassOf<float>());
    // The other flag bits are masked away, so the check stays true whatever else is set on the
    // method.
    EXPECT_EQ(z::MethodFlags(three) & z::kStatic, z::kStatic);
    EXPECT_EQ(z::MethodClass(three), &Calls::StaticClass());

    const z::Method* out = z::MethodOf<&Calls::Out>();
    EXPECT_TRUE(z::IsByRef(z::MethodParamType(out, 0)));
    EXPECT_TRUE(z::IsByRef(z::MethodParamType(out, 1)));
    EXPECT_EQ(z::ElementType(z::MethodReturnType(out)), z::kElemVoid);

    struct KindCase {
        const z::Method* method;
        int32_t index;
        z::ParamKind kind;
    };
    // Both parameters of Out are by reference, but their kinds differ: the integer is Out and the
    // string is Ref. An index past the end and a null method both fall back to Value.
    const KindCase kinds[] = {{three, 0, z::ParamKind::Value}, {three, 1, z::ParamKind::Value},
                              {out, 0, z::ParamKind::Out},     {out, 1, z::ParamKind::Ref},
                              {out, 2, z::ParamKind::Value},   {nullptr, 0, z::ParamKind::Value}};
    for (const KindCase& c : kinds)
        EXPECT_EQ(c.kind, z::MethodParamKind(c.method, c.index)) << (c.method ? z::MethodName(c.method) : "null") << c.index;

    const z::Method* damage = z::MethodOf<&Component::Damage>();
    EXPECT_EQ(z::MethodFlags(damage) & z::kStatic, 0u);
    EXPECT_FALSE(z::MethodIsGeneric(damage));
    // The method counts as inflated because its class is a closed generic instance, not because it
    // has type parameters of its own.
    EXPECT_TRUE(z::MethodIsInflated(z::MethodOf<&Box<int32_t>::Get>()));
}

TEST(ZorbelMetadata, VirtualMethodForFindsTheOverride)
{
    Ref<Square> sq = z::New<Square>();
    const z::Method* baseDescribe = z::MethodOf<&Shape::Describe>();
    // Starts from the base declaration and answers with the method for the object's actual class.
    // Square overrides Describe, so the chosen method belongs to Square and not to Shape.
    const z::Method* chosen = z::VirtualMethodFor(sq.Object(), baseDescribe);
    EXPECT_EQ(z::MethodClass(chosen), &Square::StaticClass());
    // The same lookup works from an interface method to its implementation. The temporary Greeter
    // lives until the end of the full expression, long enough for the call.
    EXPECT_EQ(z::VirtualMethodFor(z::New<Greeter>().Object(), z::MethodOf<&IGreeter::Greet>()),
              z::MethodOf<&Greeter::Greet>());
    // Without an object there is no actual class to dispatch on, so the answer is null and not the
    // base method.
    EXPECT_EQ(z::VirtualMethodFor(nullptr, baseDescribe), nullptr);
}

TEST(ZorbelMetadata, TypeObjectsAndPrintableNames)
{
    z::Object* t = z::TypeObjectOf(&Component::StaticClass());
    ASSERT_NE(t, nullptr);
    // There is one type object per class, so types can be compared by pointer. GetType on an
    // instance, checked below, has to return the same object.
    EXPECT_EQ(z::TypeObjectOf(&Component::StaticClass()), t);
    EXPECT_EQ(z::ClassFromTypeObject(t), &Component::StaticClass());
    EXPECT_EQ(z::ClassFromTypeObject(nullptr), nullptr);
    // A string is an object but not a type object, so it must be recognised and answered with null
    // rather than read as one.
    EXPECT_EQ(z::ClassFromTypeObject(z::StringFromUtf8("x")), nullptr);
    EXPECT_EQ(z::New<Component>()->GetType().Object(), t);

    struct Case {
        const z::Type* type;
        const char* name;
    } cases[] = {
        {z::ClassType(&z::ClassOf<int32_t>()), "System.Int32"},
        {z::ClassType(&Component::StaticClass()), "Tests.Component"},
        {z::ClassType(&Component::Inner::StaticClass()), "Tests.Component/Inner"},
        {z::ClassType(z::ArrayClassOf(&z::ClassOf<float>(), 1)), "System.Single[]"},
        {z::ClassType(&Box<Ref<String>>::StaticClass()), "Tests.Box`1<System.String>"},
        {z::MethodParamType(z::MethodOf<&Calls::Out>(), 0), "System.Int32&"},
    };
    for (const Case& c : cases) {
        // The name is a newly made buffer that belongs to the caller, who must release it with
        // z::Free. The rows show the format: a slash before a nested type, angle brackets around
        // type arguments, and an ampersand after a by-reference type.
        char* n = z::TypeName(c.type);
        EXPECT_STREQ(n, c.name);
        z::Free(n);
    }
}

namespace BadFixtures {

// A field initialiser in a C++ constructor and a table listed out of declaration order.
class Initialised : public Object {
    ZORBEL_CLASS(Initialised, Object)
    int32_t a;
    // The field the replaced allocator sets to 3; the field before it stays zero, so the check
    // reports this one alone.
    int32_t b;
};
class OutOfOrder : public Object {
    ZORBEL_CLASS(OutOfOrder, Object)
    int32_t first;
    // Declared second but registered first further down, which is the mismatch the order check
    // looks for.
    int32_t second;
};

// Allocates the normal way and then leaves one field non-zero, so the object differs from the
// all-zero state that the check expects right after allocation.
Object* AllocateInitialised(const z::Class* c) {
    Object* o = z::AllocObject<Initialised>(c);
    static_cast<Initialised*>(o)->b = 3;   // what a default member initialiser would do
    return o;
}

ZORBEL_CLASS_BEGIN(Initialised, "Bad", "Initialised", TestManaged::TestImage)
    ZORBEL_FIELD(a, z::kPublic)
    ZORBEL_FIELD(b, z::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OutOfOrder, "Bad", "OutOfOrder", TestManaged::TestImage)
    ZORBEL_FIELD(second, z::kPublic)
    ZORBEL_FIELD(first, z::kPublic)
ZORBEL_CLASS_END()

}  // namespace BadFixtures

// A sound class yields an empty list, and each faulty one yields exactly one message that names
// the field and the class. Comparing whole vectors also catches extra messages.
TEST(ZorbelMetadata, FreezeChecksCatchDrift)
{
    EXPECT_TRUE(z::CheckClass(&Component::StaticClass()).empty());
    // The table lists second before first. Going through it, first lies at a lower offset than the
    // entry before it, so first is the field reported.
    EXPECT_EQ(z::CheckClass(&BadFixtures::OutOfOrder::StaticClass()),
              (std::vector<std::string>{"Field 'first' of class 'Bad.OutOfOrder' is listed out of declaration order"}));
    // Class records are handed out as const, so the cast is needed to swap the allocator. The swap
    // is not undone and stays in effect for this class after the test.
    z::Class* c = const_cast<z::Class*>(&BadFixtures::Initialised::StaticClass());
    c->alloc = &BadFixtures::AllocateInitialised;
    EXPECT_EQ(z::CheckClass(c),
              (std::vector<std::string>{"Field 'b' of class 'Bad.Initialised' is not zero after allocation"}));
}

TEST(ZorbelMetadata, EnumsKeepTheirValueNames)
{
    const z::Class& c = z::ClassOf<Color>();
    // Members have to be filled in before enumValues is read directly, since this test goes to the
    // class record and not through an accessor that could do it.
    z::EnsureMembers(&c);
    ASSERT_EQ(c.enumValues.size(), 3u);
    EXPECT_STREQ(c.enumValues[2].name, "Blue");
    // The entry at index 2 has the value 4: names are kept in declaration order, and a value
    // cannot be derived from its position.
    EXPECT_EQ(c.enumValues[2].value, 4);
    // The instance size is that of the boxed form: 16 bytes of header plus 4 for the underlying
    // int32_t.
    EXPECT_EQ(z::ClassInstanceSize(&c), 16 + 4);
}

TEST(ZorbelMetadata, LifeSettingsAreKept)
{
    const char* argv[] = {"player", "-batchmode"};
    z::SetCommandLine(2, argv);
    z::SetConfigDir("/app/Data/Managed");
    z::SetDataDir("/app/Data");
    z::SetAppConfigName("unused_application_configuration");
    z::SetDebuggerOptions("--debugger-agent");   // accepted, no effect
    // Fatal, so that the element at index 1 is read only when the stored command line has it.
    ASSERT_EQ(z::GetCommandLineCount(), 2);
    EXPECT_STREQ(z::GetCommandLine()[1], "-batchmode");
    EXPECT_STREQ(z::GetConfigDir(), "/app/Data/Managed");
    EXPECT_STREQ(z::GetDataDir(), "/app/Data");
    EXPECT_STREQ(z::GetAppConfigName(), "unused_application_configuration");
    EXPECT_EQ(z::Init("another name"), z::CurrentDomain());   // starting twice keeps the one domain
    EXPECT_STREQ(z::DomainName(z::CurrentDomain()), "ZORBEL Root Domain");
}

TEST(ZorbelMetadata, TypesByNameAndClosedGenericTypes)
{
    struct Case {
        const char* name;
        const z::Class* expected;
    } cases[] = {
        {"System.String", &String::StaticClass()},
        {"Tests.Component, TestManaged", &Component::StaticClass()},
        {"Tests.Component, TestManaged, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", &Component::StaticClass()},
        {"Tests.Component+Inner, TestManaged", &Component::Inner::StaticClass()},
        {"Tests.Component", nullptr},                  // not in the core library
        {"Tests.Component, Missing", nullptr},
        {"Tests.Component+Nope, TestManaged", nullptr},
        {"tests.component, TestManaged", nullptr},     // case-sensitive
    };
    for (const Case& c : cases) EXPECT_EQ(z::FindClassByTypeName(c.name), c.expected) << c.name;

    EXPECT_EQ(Type::GetType(String::FromUtf8("System.Int32")).Object(), z::TypeObjectOf(&z::ClassOf<int32_t>()));
    EXPECT_EQ(Type::GetType(String::FromUtf8("Nope")).Object(), nullptr);
    // The second argument turns a failed lookup into an exception, where the plain form above
    // returns null. Raised gives the exception back as its class name and message.
    EXPECT_EQ(Raised([] { Type::GetType(String::FromUtf8("Nope"), true); }),
              "TypeLoadException: Could not load type 'Nope'.");

    const z::Class* boxed = &Box<Ref<String>>::StaticClass();   // made once, found afterwards
    const z::Class* arg = &String::StaticClass();
    // The arguments are passed as a pointer and a count, so the address of a single variable
    // serves as an array of one.
    EXPECT_EQ(z::FindGenericInstance(&BoxDefinition(), &arg, 1), boxed);
    // No Box of Square is used in this program, so the lookup finds nothing; it does not build an
    // instance on demand.
    const z::Class* never = &Square::StaticClass();
    EXPECT_EQ(z::FindGenericInstance(&BoxDefinition(), &never, 1), nullptr);
    auto args = Array<Ref<Type>>::New(1);
    args[0] = Ref<Type>::FromObject(z::TypeObjectOf(arg));
    auto def = Ref<Type>::FromObject(z::TypeObjectOf(&BoxDefinition()));
    // MakeGenericType must lead to the same class as the direct lookup, so its type object is
    // identical to that of the instance made above.
    EXPECT_EQ(def->MakeGenericType(args).Object(), z::TypeObjectOf(boxed));
    args[0] = Ref<Type>::FromObject(z::TypeObjectOf(never));
    // Where the direct lookup returns null, the managed call raises, because a closed type without
    // a compiled instance cannot be made at run time.
    EXPECT_EQ(Raised([&] { def->MakeGenericType(args); }), "NotSupportedException: No compiled instance of Tests.Box`1");
}
