// Internal calls: registration, binding slots, the two-step lookup and the signature check.
#include <gtest/gtest.h>

#include <algorithm>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/InternalCall.h"

using namespace TestManaged;
namespace z = zorbel;

namespace {

// Counts entries into the native function, so a test can tell a real call from a returned value
// alone.
int32_t g_calls = 0;
int32_t NativeHealth(Component* c) { ++g_calls; return c ? c->health * 2 : -1; }
void NativeSetHealth(Component* c, int32_t v) { c->health = v; }
float NativeOther(Component*) { return 1.5f; }
int32_t NativeReplaced(Component*) { return 1; }
int32_t NativeReplacement(Component*) { return 2; }

// Wrappers, as managed engine classes write them.
int32_t GetHealth(Component* c) { return ZORBEL_ICALL(int32_t(Component*), "Tests.Component::GetHealth()")(c); }
void SetHealthInt(Component* c, int32_t v) {
    // The name carries a parameter list but the registration below does not, so this binds through
    // the second lookup step, which cuts the name at the parenthesis.
    ZORBEL_ICALL(void(Component*, int32_t), "Tests.Component::SetHealth(System.Int32)")(c, v);
}
void SetHealthFloat(Component* c, int32_t v) {   // another overload, bound to the same native function
    ZORBEL_ICALL(void(Component*, int32_t), "Tests.Component::SetHealth(System.Single)")(c, v);
}
void Missing(Component* c) { ZORBEL_ICALL(void(Component*), "Tests.Component::Missing(System.Int32)")(c); }
void MissingNoParens(Component* c) { ZORBEL_ICALL(void(Component*), "Tests.Component::Missing")(c); }
// Asks for an int32_t result where NativeOther is registered as returning float, which is what the
// signature check has to catch.
int32_t Mismatched(Component* c) { return ZORBEL_ICALL(int32_t(Component*), "Tests.Component::Other()")(c); }
int32_t Replaced(Component* c) { return ZORBEL_ICALL(int32_t(Component*), "Tests.Component::Replaced()")(c); }
int32_t Untyped(Component* c) { return ZORBEL_ICALL(int32_t(Component*), "Tests.Component::Untyped()")(c); }

// A by-address getter whose native writes only y, as a native that fills what it knows does.
void NativeOnlyY(Component*, Vector3* out) { out->y = 2.0f; }
Vector3 GetAim(Component* c) {
    Vector3 value{};   // the components the native leaves alone read as zero
    ZORBEL_ICALL(void(Component*, Vector3*), "Tests.Component::get_aim_Injected(Tests.Vector3&)")(c, &value);
    return value;
}

// Registrations run before the runtime starts (static initialisation of this file).
const bool g_registered = [] {
    // Names are registered without parentheses, so one entry serves every overload: both SetHealth
    // wrappers end up at NativeSetHealth.
    z::AddInternalCall("Tests.Component::GetHealth", &NativeHealth);
    z::AddInternalCall("Tests.Component::SetHealth", &NativeSetHealth);
    z::AddInternalCall("Tests.Component::Other", &NativeOther);
    z::AddInternalCall("Tests.Component::Replaced", &NativeReplaced);
    z::AddInternalCall("Tests.Component::Replaced", &NativeReplacement);   // a later registration wins
    // The cast to a plain pointer drops the function's type, so there is no registered signature
    // to compare and the wrapper's own is taken.
    z::AddInternalCall("Tests.Component::Untyped", reinterpret_cast<const void*>(&NativeHealth));
    z::AddInternalCall("Tests.Component::get_aim_Injected", &NativeOnlyY);
    return true;
}();


}  // namespace

TEST(ZorbelInternalCalls, BindByFullNameThenByNameBeforeParenthesis)
{
    ASSERT_TRUE(g_registered);
    Ref<Component> c = z::New<Component>();
    g_calls = 0;
    // New runs ctor, which sets health to 100, and NativeHealth doubles it. The second call takes
    // the function from the slot that the first one filled.
    EXPECT_EQ(GetHealth(c.Get()), 200);
    EXPECT_EQ(GetHealth(c.Get()), 200);
    EXPECT_EQ(g_calls, 2);
    // The slot belongs to the pair of name and signature, so both must be written exactly as in
    // the wrapper to read the same one.
    EXPECT_EQ((z::InternalCall<"Tests.Component::GetHealth()", int32_t(Component*)>::slot.load()), &NativeHealth);
    SetHealthInt(c.Get(), 5);
    EXPECT_EQ(c->health, 5);
    SetHealthFloat(c.Get(), 6);
    EXPECT_EQ(c->health, 6);
    EXPECT_EQ(Replaced(c.Get()), 2);
    // SetHealthFloat left health at 6, and NativeHealth returns twice that.
    EXPECT_EQ(Untyped(c.Get()), 12);   // registered without a signature: bound as the wrapper says
}

TEST(ZorbelInternalCalls, AByAddressGetterReturnsZerosWhereItsNativeWritesNothing)
{
    Ref<Component> c = z::New<Component>();
    // Dirty the stack the local will occupy, so a getter that forgot to zero it would show garbage.
    [] {
        // Volatile keeps the compiler from removing writes that nothing reads.
        volatile float junk[64];
        for (volatile float& f : junk) f = 7.0f;
    }();
    const Vector3 aim = GetAim(c.Get());
    EXPECT_EQ(aim.x, 0.0f);
    EXPECT_EQ(aim.y, 2.0f);
    EXPECT_EQ(aim.z, 0.0f);
}

TEST(ZorbelInternalCalls, UnregisteredNamesRaiseMissingMethodEveryTime)
{
    // The second pass shows that a failed lookup is not stored as a binding: the slot stays null,
    // and the next call raises again instead of jumping through it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Raised([] { Missing(nullptr); }),
                  "MissingMethodException: Tests.Component::Missing(System.Int32)");
        EXPECT_EQ((z::InternalCall<"Tests.Component::Missing(System.Int32)", void(Component*)>::slot.load()), nullptr);
    }
    // A name with no parenthesis has nothing to cut off, and the message repeats it as the wrapper
    // wrote it.
    EXPECT_EQ(Raised([] { MissingNoParens(nullptr); }), "MissingMethodException: Tests.Component::Missing");
}

TEST(ZorbelInternalCalls, ASignatureMismatchIsRefusedAndReported)
{
    static std::vector<std::string> logged;
    logged.clear();
    z::SetLogHandler([](z::LogLevel, const char* m) { logged.emplace_back(m); });
    EXPECT_EQ(Raised([] { Mismatched(nullptr); }), "MissingMethodException: Tests.Component::Other()");
    // Both calls raise, yet the log below holds a single line: the mismatch is reported once per
    // binding, not once per call.
    EXPECT_EQ(Raised([] { Mismatched(nullptr); }), "MissingMethodException: Tests.Component::Other()");
    z::SetLogHandler(nullptr);
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Internal call Tests.Component::Other() is bound with a signature other than its registration's"}));
}

TEST(ZorbelInternalCalls, RegistrationsAfterStartAreRefused)
{
    static std::vector<std::string> logged;
    logged.clear();
    z::SetLogHandler([](z::LogLevel, const char* m) { logged.emplace_back(m); });
    // Test bodies run after the runtime has started, so this comes too late even though the
    // function itself is a usable one. The lookup below confirms that nothing was stored.
    z::AddInternalCall("Tests.Component::Late", &NativeHealth);
    z::SetLogHandler(nullptr);
    EXPECT_EQ(logged, (std::vector<std::string>{"Internal call Tests.Component::Late registered after start-up is ignored"}));
    EXPECT_EQ(z::LookupInternalCall("Tests.Component::Late()", nullptr), nullptr);
}

TEST(ZorbelInternalCalls, DeclaredWrappersIncludeTheBoundAndTheMissingNames)
{
    std::vector<std::string> names;
    // The list holds full names as the wrappers spell them, parameter lists included. This test
    // calls no wrapper itself, so when it runs alone the entries must come from the ZORBEL_ICALL
    // uses and not from binding.
    for (const z::DeclaredWrapper& w : z::DeclaredWrappers()) names.emplace_back(w.fullName);
    EXPECT_NE(std::find(names.begin(), names.end(), "Tests.Component::GetHealth()"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Tests.Component::Missing(System.Int32)"), names.end());
}
