// Method infos: lookup by name and parameter types, calls by name, and delegates made from a found method.
#include <gtest/gtest.h>

#include <initializer_list>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Reflection.h"

using namespace TestManaged;
using Managed::System::Type;
using Managed::System::Reflection::MethodInfo;
namespace z = zorbel;

namespace {

constexpr int32_t kInstanceAnyAccess = 0x34;   // instance, public, non-public
// The lookup flags plus 0x100, the BindingFlags bit that asks InvokeMember to call a method.
constexpr int32_t kInvokeInstanceAnyAccess = 0x134;

Ref<Type> TypeOf(const z::Class& c) { return Ref<Type>::FromObject(z::TypeObjectOf(&c)); }

// Builds the parameter type list for GetMethod; an empty list gives an array of length zero, which
// asks for a method without parameters.
Ref<Array<Ref<Type>>> Types(std::initializer_list<const z::Class*> classes) {
    auto types = Array<Ref<Type>>::New(static_cast<int32_t>(classes.size()));
    int32_t i = 0;
    for (const z::Class* c : classes) (*types.Get())[i++] = TypeOf(*c);
    return types;
}

// Builds an argument array in order. A null pointer stays in it as a null argument, so
// Args({nullptr}) passes one argument and Args({}) passes none.
Ref<Array<Ref<Object>>> Args(std::initializer_list<Object*> objects) {
    auto args = Array<Ref<Object>>::New(static_cast<int32_t>(objects.size()));
    int32_t i = 0;
    for (Object* o : objects) (*args.Get())[i++] = Ref<Object>::FromObject(o);
    return args;
}

}  // namespace

TEST(ZorbelReflection, GetMethodFindsByNameAndParameterTypesUpTheBases)
{
    const z::Class& counter = Counter::StaticClass();
    const z::Class& named = NamedCounter::StaticClass();
    const z::Class& i32 = z::ClassOf<int32_t>();
    struct Case {
        const z::Class* type;
        const char* name;
        int32_t flags;
        // The list does not own its elements. The arrays behind it live as long as the cases
        // because each is braced directly in the initializer; a list assigned later from a
        // temporary would dangle.
        std::initializer_list<const z::Class*> types;
        // Null when the lookup must find nothing.
        const z::Method* found;
    };
    const Case cases[] = {
        {&named, "Add", kInstanceAnyAccess, {&i32}, z::MethodOf<&NamedCounter::Add>()},   // the override first
        {&counter, "Add", kInstanceAnyAccess, {&i32}, z::MethodOf<&Counter::Add>()},
        {&named, "Add", kInstanceAnyAccess, {&z::ClassOf<float>()}, nullptr},
        {&counter, "Bump", kInstanceAnyAccess, {}, z::MethodOf<&Counter::Bump>()},          // private, own type
        {&named, "Bump", kInstanceAnyAccess, {}, nullptr},                                  // a base's private
        {&counter, "Bump", 0x14, {}, nullptr},                                              // public only
        {&named, "Label", kInstanceAnyAccess, {&i32}, z::MethodOf<&NamedCounter::Label>()}, // boxed to Object
        {&named, "Label", kInstanceAnyAccess, {&Managed::System::String::StaticClass()}, z::MethodOf<&NamedCounter::Label>()},
        {&named, "Twice", kInstanceAnyAccess, {&i32}, nullptr},                             // static: not instance
        {&named, "Twice", 0x18, {&i32}, z::MethodOf<&NamedCounter::Twice>()},
        {&named, "ToString", kInstanceAnyAccess, {}, z::MethodOf<&Object::ToString>()},
    };
    for (const Case& c : cases) {
        Ref<MethodInfo> info = TypeOf(*c.type)->GetMethod(String::FromUtf8(c.name), c.flags, Types(c.types));
        // A failed lookup gives a null info, which is turned into a null method here so that both
        // outcomes compare with one expectation.
        EXPECT_EQ(info ? info->method_ : nullptr, c.found) << c.type->name << "." << c.name;
    }

    // The request names int, but the info describes the method as declared, so the parameter
    // checked below is Object.
    Ref<MethodInfo> label = TypeOf(named)->GetMethod(String::FromUtf8("Label"), kInstanceAnyAccess, Types({&i32}));
    EXPECT_EQ(label->get_Name()->ToUtf8(), "Label");
    // Compares the type objects by identity: asking twice for one class must give the same object.
    EXPECT_EQ(label->get_DeclaringType().Object(), TypeOf(named).Object());
    EXPECT_FALSE(label->get_IsStatic());
    Ref<Array<Ref<Type>>> params = label->GetParameterTypes();
    ASSERT_EQ(params->Length(), 1);
    EXPECT_EQ((*params.Get())[0]->get_FullName()->ToUtf8(), "System.Object");
    EXPECT_FALSE((*params.Get())[0]->get_IsPrimitive());   // lets callers refuse an int request bound to Object
    EXPECT_TRUE(TypeOf(i32)->get_IsPrimitive());
}

TEST(ZorbelReflection, InvokeMemberCallsTheMethodTheArgumentsFit)
{
    Ref<NamedCounter> target = z::New<NamedCounter>();
    Ref<Type> type = target->GetType();
    // The null after the flags is the binder argument, leaving the choice of method to the default
    // rules.
    auto invoke = [&](const char* name, Ref<Array<Ref<Object>>> args) {
        return type->InvokeMember(String::FromUtf8(name), kInvokeInstanceAnyAccess, nullptr, target, args);
    };

    // Add returns nothing, which reflection hands back as a null object.
    EXPECT_EQ(invoke("Add", Args({z::Box<int32_t>(3)})).Object(), nullptr);
    EXPECT_EQ(target->total, 30);   // the override ran
    EXPECT_EQ(z::Cast<String>(invoke("Describe", Args({String::FromUtf8("total ").Object()})))->ToUtf8(), "total 30");
    invoke("Label", Args({nullptr}));
    EXPECT_EQ(target->label.Object(), nullptr);
    // The box is kept in a variable so that the check below can tell the very same object from an
    // equal copy made by boxing again.
    Ref<Object> boxed = Ref<Object>::FromObject(z::Box<int32_t>(5));
    invoke("Label", Args({boxed.Object()}));
    EXPECT_EQ(target->label.Object(), boxed.Object());

    struct Refused {
        const char* name;
        Ref<Array<Ref<Object>>> args;
    };
    // Each of these fails while the method is being chosen, so all raise the same exception, whose
    // message names the type and method but not the arguments.
    const Refused refused[] = {
        {"Add", nullptr},                                   // no argument array: no parameters
        {"Add", Args({String::FromUtf8("3").Object()})},    // a string does not fit an int
        {"Add", Args({nullptr})},                           // nor does null
        {"Bump", nullptr},                                  // the base's private method
        {"Twice", Args({z::Box<int32_t>(1)})},              // static
    };
    for (const Refused& r : refused)
        EXPECT_EQ(Raised([&] { invoke(r.name, r.args); }),
                  std::string("MissingMethodException: Method 'Tests.NamedCounter.") + r.name + "' not found.")
            << r.name;
    // Still the 30 from the first call: no refused call reached a method body.
    EXPECT_EQ(target->total, 30);
    // The argument fits Add here, so the lookup succeeds and it is the null target that raises,
    // with a different exception from the refusals above.
    EXPECT_EQ(Raised([&] { type->InvokeMember(String::FromUtf8("Add"), kInvokeInstanceAnyAccess, nullptr, nullptr,
                                              Args({z::Box<int32_t>(1)})); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST(ZorbelReflection, MethodInfosInvokeAndMakeDelegates)
{
    Ref<NamedCounter> target = z::New<NamedCounter>();
    // Looked up on the base on purpose: the info holds Counter's own Add, and only a virtual call
    // can reach the override.
    Ref<MethodInfo> add = TypeOf(Counter::StaticClass())
                              ->GetMethod(String::FromUtf8("Add"), kInstanceAnyAccess, Types({&z::ClassOf<int32_t>()}));
    add->Invoke(target, Args({z::Box<int32_t>(2)}));
    EXPECT_EQ(target->total, 20);   // virtual: the override of the runtime type
    // The method is already chosen, so arguments that do not fit raise ArgumentException rather
    // than the MissingMethodException of InvokeMember.
    EXPECT_EQ(Raised([&] { add->Invoke(target, Args({})); }), "ArgumentException: Parameter count mismatch.");
    // One argument passes the count check, so this reaches the type check, where a boxed float is
    // not converted to int.
    EXPECT_EQ(Raised([&] { add->Invoke(target, Args({z::Box<float>(1.0f)})); }),
              "ArgumentException: Object of type 'System.Single' cannot be converted to type 'System.Int32'.");

    // Bump is private, so it must be looked up on Counter, its declaring type; the same lookup on
    // NamedCounter finds nothing.
    Ref<MethodInfo> bump = TypeOf(Counter::StaticClass())->GetMethod(String::FromUtf8("Bump"), kInstanceAnyAccess, Types({}));
    auto action = Action<>::Create(target, bump->method_);
    action->Invoke();
    action->Invoke();
    // 20 from the Add above, and one more for each of the two calls through the delegate.
    EXPECT_EQ(target->total, 22);
    EXPECT_EQ(action->get_Method(), z::MethodOf<&Counter::Bump>());
    // Add takes an int and the delegate a float; the mismatch is refused when the delegate is
    // created, not at its first call.
    EXPECT_EQ(Raised([&] { Action<float>::Create(target, add->method_); }),
              "ArgumentException: Cannot bind to the target method because its signature is not compatible with that "
              "of the delegate type.");
}
