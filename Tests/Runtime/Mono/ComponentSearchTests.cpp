/*
 * Checks component searches started from scripts against a small hierarchy of game objects. A
 * request names a start object, a managed type and flags for direction, depth, inactive objects
 * and result form; the answer comes back as one wrapper, an array, or the contents of a caller's
 * list. The fixture builds the hierarchy and translates wrappers back to native components, so
 * that expectations compare native pointers in order. Later tests hold the direct first-component
 * lookup to the same answers as the general search and cover list reuse at the edges of its
 * capacity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/List.h"

namespace
{
using LifeCycleScripts::Actor;
using LifeCycleScripts::Silent;
using ScriptFixtures::FastMover;
using ScriptFixtures::IScript;
using ScriptFixtures::Mover;
using ComponentList = Managed::System::Collections::Generic::List<zorbel::Ref<Managed::OrvanEngine::Component>>;

// Requests carry a System.Type object, not the runtime class itself, so each class is converted
// here first.
ScriptingObjectRef TypeOf(const zorbel::Class& klass)
{
    return GetSystemTypeObject(&klass);
}

// Children are visited depth first in the order they were made: Root, First, Grand, Second. This
// is why Grand's script comes before Second's in the expected results.
class ComponentSearchTest : public ScriptLoopTest
{
protected:
    // Root (Silent) with children First (Mover, inactive) and Second (FastMover), and Grand (Actor) under First.
    void SetUp() override
    {
        ScriptLoopTest::SetUp();
        root = MakeGameObject("Root");
        first = MakeGameObject("First", true, root);
        second = MakeGameObject("Second", true, root);
        grand = MakeGameObject("Grand", true, first);
        rootScript = AddScript(*root, Silent::StaticClass());
        mover = AddScript(*first, Mover::StaticClass());
        fastMover = AddScript(*second, FastMover::StaticClass());
        actor = AddScript(*grand, Actor::StaticClass());
        // Only First's own flag is cleared. Grand keeps its own flag set but is inactive in the
        // hierarchy, a difference the walks below depend on.
        first->SetActive(false);
    }

    // Runs one search and returns the native components behind the wrappers. The request is taken
    // by value, so a test can reuse one set of flags with different start objects and classes. An
    // exception fails the test.
    std::vector<Object*> Search(ComponentSearchRequest request, GameObject* from, const zorbel::Class& klass)
    {
        request.gameObject = from;
        request.type = TypeOf(klass);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectRef result = GetComponentsFromScripting(request, &exception);
        EXPECT_EQ(exception, nullptr);
        std::vector<Object*> found;
        if (request.firstMatchOnly)
        {
            // No match is a null result in this form; it becomes an empty vector, the same as an
            // empty array does below.
            if (result != nullptr)
                found.push_back(GetCachedPtr(result));
            return found;
        }
        // Without firstMatchOnly the result is an array of references: the element address points
        // at a pointer-sized slot, which is read to get the wrapper.
        auto array = reinterpret_cast<ScriptingArrayPtr>(result);
        for (size_t i = 0; i < GetScriptingArrayLength(array); ++i)
            found.push_back(GetCachedPtr(*static_cast<ScriptingObjectRef*>(ScriptingArrayElementAddress(array, i, sizeof(void*)))));
        return found;
    }

    GameObject* root = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    GameObject* grand = nullptr;
    ::MonoBehaviour* rootScript = nullptr;
    ::MonoBehaviour* mover = nullptr;
    ::MonoBehaviour* fastMover = nullptr;
    ::MonoBehaviour* actor = nullptr;
};

TEST_F(ComponentSearchTest, NativeScriptAndInterfaceTypesMatchTheirComponents)
{
    ComponentSearchRequest all;
    // Both flags are needed to reach all four scripts: one for the children, the other because
    // First is inactive.
    all.recursive = 1;
    all.includeInactive = 1;
    // Script classes match themselves and derived scripts; the engine's script base is a native type.
    EXPECT_EQ(Search(all, root, Mover::StaticClass()), (std::vector<Object*>{mover, fastMover}));
    EXPECT_EQ(Search(all, root, FastMover::StaticClass()), (std::vector<Object*>{fastMover}));
    EXPECT_EQ(Search(all, root, Managed::OrvanEngine::MonoBehaviour::StaticClass()),
        (std::vector<Object*>{rootScript, mover, actor, fastMover}));
    // An interface is matched by the scripts that implement it, here only the Actor on Grand.
    EXPECT_EQ(Search(all, root, IScript::StaticClass()), (std::vector<Object*>{actor}));
    // The transform comes first among a game object's components.
    ComponentSearchRequest firstOnly;
    firstOnly.firstMatchOnly = 1;
    EXPECT_EQ(Search(firstOnly, root, Managed::OrvanEngine::Component::StaticClass()),
        (std::vector<Object*>{static_cast<Object*>(root->GetTransformPtr())}));
    // Without the recursive flag only Root's own components count, and its Silent script lacks the
    // interface. The single form gives null and the array form an empty array; both arrive here as
    // an empty vector.
    EXPECT_EQ(Search(firstOnly, root, IScript::StaticClass()), std::vector<Object*>{});
    EXPECT_EQ(Search(ComponentSearchRequest{}, root, IScript::StaticClass()), std::vector<Object*>{});
}

TEST_F(ComponentSearchTest, WalksHonourTheIncludeInactiveFlag)
{
    ComponentSearchRequest alone;
    // An inactive game object searched by itself still finds its components.
    EXPECT_EQ(Search(alone, first, Mover::StaticClass()), (std::vector<Object*>{mover}));

    ComponentSearchRequest children;
    children.recursive = 1;
    // First is inactive, so neither it nor anything below it is entered. Second's FastMover
    // remains, matching as a class derived from Mover.
    EXPECT_EQ(Search(children, root, Mover::StaticClass()), (std::vector<Object*>{fastMover}));
    // The root of a children search is searched even when inactive; a child is entered by its own active flag.
    EXPECT_EQ(Search(children, first, Managed::OrvanEngine::MonoBehaviour::StaticClass()), (std::vector<Object*>{mover, actor}));
    // Grand was already inactive in the hierarchy through First, so only the change of its own
    // flag can remove it from the result.
    grand->SetActive(false);
    EXPECT_EQ(Search(children, first, Managed::OrvanEngine::MonoBehaviour::StaticClass()), (std::vector<Object*>{mover}));
    grand->SetActive(true);

    ComponentSearchRequest parents;
    parents.recursive = 1;
    parents.towardsParents = 1;
    // Grand and First are inactive in the hierarchy: skipped, but the walk goes on to the root.
    EXPECT_EQ(Search(parents, grand, Managed::OrvanEngine::MonoBehaviour::StaticClass()), (std::vector<Object*>{rootScript}));
    parents.includeInactive = 1;
    // An upward walk begins at the start object and lists the nearest first. Second is a sibling
    // of First, not an ancestor of Grand, so its script is absent.
    EXPECT_EQ(Search(parents, grand, Managed::OrvanEngine::MonoBehaviour::StaticClass()),
        (std::vector<Object*>{actor, mover, rootScript}));
    parents.firstMatchOnly = 1;
    // The first match need not be on the start object: Grand's Actor is no Mover, so the walk goes
    // on to First.
    EXPECT_EQ(Search(parents, grand, Mover::StaticClass()), (std::vector<Object*>{mover}));
}

TEST_F(ComponentSearchTest, AResultListKeepsALongEnoughArrayAndReplacesAShortOne)
{
    zorbel::Ref<ComponentList> list = zorbel::New<ComponentList>(8);
    // The array is remembered by address, to tell a list filled in place from one given a new
    // array.
    ScriptingObjectRef longArray = list->_items.Object();
    ComponentSearchRequest request;
    request.gameObject = root;
    request.type = TypeOf(Managed::OrvanEngine::MonoBehaviour::StaticClass());
    request.recursive = 1;
    request.includeInactive = 1;
    request.resultList = list.Object();
    const int32_t version = list->_version;
    // When a result list is given the matches go into it and the return value is null.
    EXPECT_EQ(GetComponentsFromScriptingOrRaise(request), nullptr);
    EXPECT_EQ(list->_items.Object(), longArray);
    EXPECT_EQ(list->_size, 4);
    // The version goes up once for the whole fill, not once per match. List enumerators compare it
    // to notice that the list changed under them.
    EXPECT_EQ(list->_version, version + 1);

    // Room for one entry against four matches: the array is replaced by one of exactly four, with
    // no spare capacity.
    zorbel::Ref<ComponentList> shortList = zorbel::New<ComponentList>(1);
    request.resultList = shortList.Object();
    GetComponentsFromScriptingOrRaise(request);
    EXPECT_EQ(shortList->_items->Length(), 4);
    EXPECT_EQ(shortList->_size, 4);
    // Index 3 is the last match in depth-first order: Root, First, Grand, then Second.
    EXPECT_EQ(GetCachedPtr(shortList->_items->Data()[3].Object()), fastMover);
}

// The first matches are gathered in place; a search with more of them must carry every match over, in order.
TEST_F(ComponentSearchTest, MatchesBeyondTheFirstTenAreKeptInOrder)
{
    GameObject* column = MakeGameObject("Column");
    std::vector<Object*> rows;
    // Thirteen matches, one per child, pass the ten of the test's name while the walk moves
    // between objects. Column itself has no Mover, so the result equals rows.
    for (int i = 0; i < 13; ++i)
        rows.push_back(AddScript(*MakeGameObject("Row", true, column), Mover::StaticClass()));
    ComponentSearchRequest children;
    children.recursive = 1;
    EXPECT_EQ(Search(children, column, Mover::StaticClass()), rows);
    // Now a single object passes ten: eleven scripts and the transform make twelve components,
    // with the transform still in front.
    for (int i = 0; i < 11; ++i)
        AddScript(*column, Silent::StaticClass());
    std::vector<Object*> own = Search(ComponentSearchRequest{}, column, Managed::OrvanEngine::Component::StaticClass());
    ASSERT_EQ(own.size(), 12u);
    EXPECT_EQ(own.front(), static_cast<Object*>(column->GetTransformPtr()));
}

TEST_F(ComponentSearchTest, ANullTypeIsAnArgumentErrorAndTheFastPathFindsTheFirstComponent)
{
    // The type is left unset. The search must report this through the exception argument and
    // return null.
    ComponentSearchRequest request;
    request.gameObject = root;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(GetComponentsFromScripting(request, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    orvan::test::LogCapture log;
    // Logging the exception turns its class and message into text that can be compared.
    LogManagedException(exception, 0, "", true);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ArgumentException: Type cannot be null."});

    EXPECT_EQ(GetCachedPtr(FindFirstComponentOfClass(*root, TypeOf(Managed::OrvanEngine::Component::StaticClass()))), static_cast<Object*>(root->GetTransformPtr()));
    // The FastMover satisfies a lookup for its base class, and a type with no match gives null.
    EXPECT_EQ(GetCachedPtr(FindFirstComponentOfClass(*second, TypeOf(Mover::StaticClass()))), fastMover);
    EXPECT_EQ(FindFirstComponentOfClass(*second, TypeOf(IScript::StaticClass())), nullptr);
}
}

// The first-component lookup scripts make every frame answers what the general search answers, for script classes
// (itself or a derived class, first in component order), interfaces and engine types, on one object of mixed scripts.
TEST_F(ComponentSearchTest, TheFirstComponentLookupAgreesWithTheGeneralSearch)
{
    GameObject* mixed = MakeGameObject("Mixed");
    ::MonoBehaviour* silent = AddScript(*mixed, Silent::StaticClass());
    ::MonoBehaviour* derived = AddScript(*mixed, FastMover::StaticClass());
    AddScript(*mixed, Mover::StaticClass());   // a script of the base class after its derived one
    ::MonoBehaviour* withInterface = AddScript(*mixed, Actor::StaticClass());
    GameObject* bare = MakeGameObject("Bare");
    // One row of the comparison: both lookups must give the expected native component, or null
    // where there is none.
    struct Case
    {
        const char* name;
        GameObject* object;
        const zorbel::Class& klass;
        Object* expected;
    };
    // Mixed holds its transform, Silent, FastMover, Mover and Actor in that order. Asking for
    // Mover must therefore give the FastMover: the first component that fits wins over a later one
    // of the exact class.
    const Case cases[] = {
        {"a script class", mixed, Silent::StaticClass(), silent},
        {"a base class met first by a derived script", mixed, Mover::StaticClass(), derived},
        {"a derived class", mixed, FastMover::StaticClass(), derived},
        {"a script after the others", mixed, Actor::StaticClass(), withInterface},
        {"an interface", mixed, IScript::StaticClass(), withInterface},
        {"the engine's script base", mixed, Managed::OrvanEngine::MonoBehaviour::StaticClass(), silent},
        {"the component base", mixed, Managed::OrvanEngine::Component::StaticClass(), mixed->GetTransformPtr()},
        {"a script on an object without scripts", bare, Mover::StaticClass(), nullptr},
        {"an inactive object's script", first, Mover::StaticClass(), mover},
    };
    ComponentSearchRequest firstOnly;
    firstOnly.firstMatchOnly = 1;
    firstOnly.includeInactive = 1;
    firstOnly.typedResult = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Null is kept as null before the wrapper is resolved, so the row without a match compares
        // like the others.
        ScriptingObjectRef found = FindFirstComponentOfClass(*c.object, TypeOf(c.klass));
        EXPECT_EQ(found != nullptr ? GetCachedPtr(found) : nullptr, c.expected);
        // The general search's empty vector is turned back into null, so both lookups are held to
        // the same expected value.
        const std::vector<Object*> general = Search(firstOnly, c.object, c.klass);
        EXPECT_EQ(general.empty() ? nullptr : general.front(), c.expected);
    }
}

// One object's components of an engine type into a list (what the UI asks on every event): matched on the type index,
// written in component order into the list's own items when they are long enough, else into a new Component array.
TEST_F(ComponentSearchTest, OneObjectsEngineTypeComponentsFillAListInComponentOrder)
{
    GameObject* many = MakeGameObject("Many");
    Object* own = many->GetTransformPtr();
    Object* moving = AddScript(*many, Mover::StaticClass());
    Object* quiet = AddScript(*many, Silent::StaticClass());
    Object* fast = AddScript(*many, FastMover::StaticClass());
    // The capacity decides whether the list's array survives. For three matches the rows try 8 and
    // 3, which keep it, and 2 and 0, which replace it.
    struct Case {
        const char* what;
        GameObject* from;
        const zorbel::Class* type;
        int32_t capacity;
        std::vector<Object*> expected;
    } cases[] = {
        {"every component, long list", many, &Managed::OrvanEngine::Component::StaticClass(), 8, {own, moving, quiet, fast}},
        {"every component, short list", many, &Managed::OrvanEngine::Component::StaticClass(), 2, {own, moving, quiet, fast}},
        {"scripts only", many, &Managed::OrvanEngine::MonoBehaviour::StaticClass(), 8, {moving, quiet, fast}},
        {"scripts only, a list as long as the matches", many, &Managed::OrvanEngine::MonoBehaviour::StaticClass(), 3,
            {moving, quiet, fast}},
        {"scripts only, one short of the matches", many, &Managed::OrvanEngine::MonoBehaviour::StaticClass(), 2,
            {moving, quiet, fast}},
        {"an inactive object searched by itself", first, &Managed::OrvanEngine::Component::StaticClass(), 8,
            {static_cast<Object*>(first->GetTransformPtr()), mover}},
        {"an empty list", many, &Managed::OrvanEngine::MonoBehaviour::StaticClass(), 0, {moving, quiet, fast}},
    };
    for (const Case& c : cases)
    {
        zorbel::Ref<ComponentList> list = zorbel::New<ComponentList>(c.capacity);
        // Stale entries past the new count must not shorten or reorder what the search writes.
        for (int32_t i = 0; i < c.capacity; ++i)
            list->Add(zorbel::Ref<Managed::OrvanEngine::Component>());
        // Array and version are read after the filling, since each Add also changes the version;
        // what differs later is the search's doing.
        ScriptingObjectRef before = list->_items.Object();
        const int32_t version = list->_version;
        ComponentSearchRequest request;
        request.gameObject = c.from;
        request.type = TypeOf(*c.type);
        request.resultList = list.Object();
        EXPECT_EQ(GetComponentsFromScriptingOrRaise(request), nullptr) << c.what;
        // The size must follow the matches in both directions: a list of 8 entries shrinks to 3,
        // one of 2 grows to 3. The assertion also stops a short result before the items are
        // indexed below.
        ASSERT_EQ(list->_size, static_cast<int32_t>(c.expected.size())) << c.what;
        EXPECT_EQ(list->_version, version + 1) << c.what;
        // The array is the same one exactly when it was long enough. With three matches, capacity
        // 3 keeps it and capacity 2 does not.
        EXPECT_EQ(list->_items.Object() == before, c.capacity >= static_cast<int32_t>(c.expected.size())) << c.what;
        if (c.capacity < static_cast<int32_t>(c.expected.size()))
        {
            EXPECT_EQ(list->_items->Length(), static_cast<int32_t>(c.expected.size())) << c.what;
        }
        // The element type follows the list, not the request: a search for MonoBehaviour that
        // needs a new array must still create one of Component.
        EXPECT_EQ(zorbel::ObjectClass(list->_items.Object())->element, &Managed::OrvanEngine::Component::StaticClass()) << c.what;
        // Only the entries within the new count are checked, in component order.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(GetCachedPtr(list->_items->Data()[i].Object()), c.expected[i]) << c.what << " #" << i;
    }
}
