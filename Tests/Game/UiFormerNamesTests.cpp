// Controls stored by older versions of the package: their fields (and fields of the records inside them) were
// stored under other names, and loading such data still fills the current fields.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiEventTrigger.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiPointerModules.h"
#include "Managed/UI/UiText.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace GameTests {
namespace {

namespace FormerUi = Managed::OrvanEngine::UI;
using zorbel::Ref;

// The stored form of a control as written now, with the fields named by path ("stateColours/normalTint") renamed.
template<class T>
orvan::test::StoredObject StoreUnderOlderNames(Ref<T> control, const std::map<std::string, std::string>& olderNames)
{
    // The value bytes are written before any renaming. Older names go into the type tree alone, so
    // the bytes are the same as for data stored under the current names.
    orvan::test::MemoryWriteTransfer writer;
    TransferManagedObject(writer, control.Get(), &T::StaticClass(), nullptr);
    // A second walk over the same control describes the layout of those bytes. Both walks use the
    // same class and the same object, so the control must not change between them, or the tree
    // would no longer fit the bytes.
    TypeTree tree = orvan::test::DescribedTypeTree(T::StaticClass().name, [&control](TypeTreeBuilderTransfer& builder) {
        TransferManagedObject(builder, control.Get(), &T::StaticClass(), nullptr);
    });
    // Paths first: renaming appends to the string buffer the names point into.
    std::vector<std::string> paths(tree.m_Nodes.size());
    // The names on the way from the root down to the current node, one entry for each level below
    // the root.
    std::vector<std::string> byLevel;
    // Starts at 1 because node 0 is the root: it is no field, and its level of 0 would give the
    // index -1 below.
    for (size_t i = 1; i < tree.m_Nodes.size(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        // Nodes are listed parent before child, so resizing drops the deeper names left by the
        // previous node. After stateColours at level 1 and normalTint at level 2 the list holds
        // both; a next node at level 1 shrinks it to one entry, which is then overwritten.
        byLevel.resize(node.m_Level);
        byLevel[node.m_Level - 1] = tree.GetFieldName(node);
        // Joins the names with slashes and puts none in front of the first, so the second node of
        // that example gets "stateColours/normalTint" and a top-level field gets its bare name.
        for (const std::string& part : byLevel)
            paths[i] += (paths[i].empty() ? "" : "/") + part;
    }
    // Counts nodes changed, to be compared with the number of renames asked for.
    size_t renamed = 0;
    for (size_t i = 1; i < tree.m_Nodes.size(); ++i)
    {
        // The lookup uses the full path in current names. That lets a test rename a record and a
        // field inside it in one call, and keeps a field of the same name in another record
        // untouched.
        const auto older = olderNames.find(paths[i]);
        if (older == olderNames.end())
            continue;
        // Each node has its own name offset, so pointing this one at the new string leaves other
        // nodes with the same old name as they were.
        tree.AddNodeString(tree.m_Nodes[i].m_NameStrOffset, older->second.c_str());
        ++renamed;
    }
    // Without this check a misspelt path would rename nothing, the data would load under its
    // current names, and the test would pass without testing anything. A path that matched two
    // nodes would show up here as well.
    EXPECT_EQ(renamed, olderNames.size()) << "every path names a stored field";
    return orvan::test::StoredObject(std::move(tree), writer.Bytes());
}

// A stored listener on the event, so an event read from the data is told apart from the one the constructor made.
void AddStoredListener(Ref<Managed::OrvanEngine::Events::OrvanEventBase> event, Ref<Managed::OrvanEngine::Object> target)
{
    // Built by hand from a target and a method name, the form in which a listener is stored. The
    // tests here count such calls and do not invoke the event.
    Ref<Managed::OrvanEngine::Events::StoredCall> call = zorbel::New<Managed::OrvanEngine::Events::StoredCall>();
    call->target = target;
    call->methodName = zorbel::String::FromUtf8("SetAllDirty");
    // Goes straight into the group that StoredListenerCount reads, so after a load a count of 1
    // means the call came through the data.
    event->storedCallGroup->calls->Add(call);
}

int32_t StoredListenerCount(Ref<Managed::OrvanEngine::Events::OrvanEventBase> event)
{
    return event->storedCallGroup->calls->get_Count();
}

template<class T>
void LoadStored(orvan::test::StoredObject& stored, Ref<T> control)
{
    // Uses the converting transfer, since the stored names differ from the ones the class has now.
    // It writes into a control that already exists, which is why each test builds a second control
    // and compares it with the values given to the first.
    orvan::test::ReadAs(stored, [&control](ConvertingReadTransfer& transfer) {
        TransferManagedObject(transfer, control.Get(), &T::StaticClass(), nullptr);
    }, T::StaticClass().name);
}

class UiFormerNamesTest : public GameTest
{
protected:
    template<class T>
    Ref<T> Control(const char* name)
    {
        // The two components go on first, so the object already has its rectangle and its renderer
        // when the control is added. The name only tells objects apart.
        Ref<Managed::OrvanEngine::GameObject> object = Make(name);
        object->AddComponent<Managed::OrvanEngine::RectTransform>();
        object->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        return object->AddComponent<T>();
    }

    // Input modules report to the event system on their object when enabled.
    Ref<Managed::OrvanEngine::GameObject> WithEventSystem(const char* name)
    {
        Ref<Managed::OrvanEngine::GameObject> object = Make(name);
        // Has to come before the module: the caller adds that to the returned object, and the
        // module looks for the event system as soon as it is enabled.
        object->AddComponent<FormerUi::UiEventSystem>();
        return object;
    }
};

// Thirteen renames at once, of whole records and of fields inside them. The pressed trigger keeps
// its current name within the renamed stateTriggers, so one record mixes older and current names.
TEST_F(UiFormerNamesTest, AButtonStoredUnderItsOlderNamesLoadsEveryField)
{
    Ref<FormerUi::UiButton> source = Control<FormerUi::UiButton>("Old");
    Ref<FormerUi::UiGraphic> graphic = Make("Target")->AddComponent<FormerUi::UiGraphic>();
    source->SetTransition(FormerUi::UiTransitionKind::TransitionNone);
    // This is a copy of the record: the changes below reach the control only through
    // SetStateColours. The navigation settings are read, changed and set back in the same way.
    FormerUi::UiStateColours colours = source->StateColours();
    // Each tint gets numbers of its own, so a tint loaded into the wrong field makes the
    // comparison of the whole record fail.
    colours.normalTint = {0.1f, 0.2f, 0.3f, 0.4f};
    colours.highlightTint = {0.5f, 0.5f, 0.5f, 1.0f};
    colours.pressedTint = {0.25f, 0.0f, 0.0f, 1.0f};
    colours.disabledTint = {0.0f, 0.0f, 0.75f, 0.5f};
    colours.fadeTime = 0.4f;
    source->SetStateColours(colours);
    FormerUi::Navigation navigation = source->NavigationSettings();
    navigation.set_mode(FormerUi::UiNavigationMode::NavNone);
    source->SetNavigationSettings(navigation);
    source->SetTargetGraphic(graphic);
    // Unlike the colours, the triggers are an object reached by reference, so assigning its fields
    // changes the control directly and nothing has to be set back.
    source->StateTriggers()->pressedTrigger = zorbel::String::FromUtf8("Squash");
    source->StateTriggers()->highlightedTrigger = zorbel::String::FromUtf8("Glow");
    AddStoredListener(source->ClickEvent(), graphic);
    orvan::test::StoredObject stored = StoreUnderOlderNames(source, {
        {"navigationSettings", "navigation"}, {"transitionKind", "transition"}, {"stateColours", "colors"},
        {"stateSprites", "spriteState"}, {"stateTriggers", "animationTriggers"}, {"targetGraphic", "m_HighlightGraphic"},
        {"clickEvent", "onClick"}, {"stateTriggers/highlightedTrigger", "m_SelectedTrigger"},
        {"stateColours/normalTint", "normalColor"},
        {"stateColours/highlightTint", "m_SelectedColor"}, {"stateColours/pressedTint", "pressedColor"},
        {"stateColours/disabledTint", "disabledColor"}, {"stateColours/fadeTime", "fadeDuration"}});

    // A separate control with none of the values above set on it, so what is checked below has to
    // come from the stored data.
    Ref<FormerUi::UiButton> loaded = Control<FormerUi::UiButton>("New");
    LoadStored(stored, loaded);
    EXPECT_EQ(loaded->Transition(), FormerUi::UiTransitionKind::TransitionNone);
    EXPECT_EQ(loaded->StateColours(), colours);
    EXPECT_EQ(loaded->StateColours().fadeTime, 0.4f);
    EXPECT_EQ(loaded->NavigationSettings().get_mode(), FormerUi::UiNavigationMode::NavNone);
    // The graphic is stored as a reference, so loading must give back the very same object and not
    // an equal one.
    EXPECT_EQ(loaded->TargetGraphic().Get(), graphic.Get());
    EXPECT_EQ(loaded->StateTriggers()->get_pressedTrigger()->ToUtf8(), "Squash");
    EXPECT_EQ(loaded->StateTriggers()->get_highlightedTrigger()->ToUtf8(), "Glow");
    EXPECT_EQ(StoredListenerCount(loaded->ClickEvent()), 1);
}

TEST_F(UiFormerNamesTest, EachOlderNameOfAFieldIsAccepted)
{
    // The fields with two or more older names, each older name alone.
    const struct
    {
        // The current path of the field; the other member is the single older name tried in that
        // case.
        const char* path;
        const char* older;
    } cases[] = {
        {"targetGraphic", "highlightGraphic"},
        {"targetGraphic", "m_HighlightGraphic"},
        {"stateColours/highlightTint", "highlightedColor"},
        {"stateColours/highlightTint", "m_SelectedColor"},
    };
    for (const auto& c : cases)
    {
        // All cases fail at the same lines, so the trace adds the older name that was being tried.
        SCOPED_TRACE(c.older);
        Ref<FormerUi::UiButton> source = Control<FormerUi::UiButton>("Old");
        Ref<FormerUi::UiGraphic> graphic = Make("Target")->AddComponent<FormerUi::UiGraphic>();
        source->SetTargetGraphic(graphic);
        FormerUi::UiStateColours colours = source->StateColours();
        // Pure green: the checks for green 1 and red 0 together tell it from white, where red
        // would be 1, and from black, where green would be 0.
        colours.highlightTint = {0.0f, 1.0f, 0.0f, 1.0f};
        source->SetStateColours(colours);
        // One rename per case. The target graphic and the tint are both checked every time, so
        // each case also shows that the field left under its current name still loads.
        orvan::test::StoredObject stored = StoreUnderOlderNames(source, {{c.path, c.older}});
        Ref<FormerUi::UiButton> loaded = Control<FormerUi::UiButton>("New");
        LoadStored(stored, loaded);
        EXPECT_EQ(loaded->TargetGraphic().Get(), graphic.Get());
        EXPECT_EQ(loaded->StateColours().highlightTint.g, 1.0f);
        EXPECT_EQ(loaded->StateColours().highlightTint.r, 0.0f);
    }
}

TEST_F(UiFormerNamesTest, AnInputFieldAndAnImageStoredUnderTheirOlderNamesLoad)
{
    Ref<FormerUi::UiInputField> source = Control<FormerUi::UiInputField>("OldField");
    Ref<FormerUi::UiText> label = Make("Label")->AddComponent<FormerUi::UiText>();
    // The values are assigned to the fields themselves, so no setter or filter has a chance to
    // change them before they are stored.
    source->textView = label;
    source->entryKind = FormerUi::InputEntryKind::HiddenEntry;
    source->maskChar = u'#';
    source->keyboardKind = 7;
    source->hideSystemInput = true;
    source->charFilter = FormerUi::CharFilter::NameFilter;
    source->maxChars = 12;
    source->selectionTint = {0.5f, 0.25f, 0.125f, 1.0f};
    source->value = zorbel::String::FromUtf8("Level 3");
    // Both events get a listener, because either one could otherwise come from the constructor and
    // look loaded.
    AddStoredListener(source->endEditEvent, label);
    AddStoredListener(source->valueChangedEvent, label);
    orvan::test::StoredObject stored = StoreUnderOlderNames(source, {
        {"textView", "text"}, {"entryKind", "inputType"}, {"maskChar", "asteriskChar"}, {"keyboardKind", "keyboardType"},
        {"hideSystemInput", "hideMobileInput"}, {"charFilter", "validation"}, {"maxChars", "characterLimit"},
        {"endEditEvent", "m_OnSubmit"}, {"valueChangedEvent", "onValueChange"}, {"selectionTint", "selectionColor"},
        {"value", "mValue"}});

    Ref<FormerUi::UiInputField> loaded = Control<FormerUi::UiInputField>("NewField");
    LoadStored(stored, loaded);
    EXPECT_EQ(loaded->textView.Get(), label.Get());
    EXPECT_EQ(loaded->entryKind, FormerUi::InputEntryKind::HiddenEntry);
    EXPECT_EQ(loaded->maskChar, u'#');
    EXPECT_EQ(loaded->keyboardKind, 7);
    EXPECT_TRUE(loaded->hideSystemInput);
    EXPECT_EQ(loaded->charFilter, FormerUi::CharFilter::NameFilter);
    EXPECT_EQ(loaded->maxChars, 12);
    // Green is the channel to look at, since 0.25 differs from the other three values of this
    // tint; a shifted read would show.
    EXPECT_EQ(loaded->selectionTint.g, 0.25f);
    EXPECT_EQ(loaded->value->ToUtf8(), "Level 3");
    EXPECT_EQ(StoredListenerCount(loaded->endEditEvent), 1);
    EXPECT_EQ(StoredListenerCount(loaded->valueChangedEvent), 1);

    // Stays in scope until the test ends, because the sprite made through it is still compared in
    // the last line.
    orvan::test::SpriteTestAssets assets;
    Sprite& native = assets.AddSprite(assets.AddTexture(8, 8));
    // The native sprite is reached by managed code through its wrapper. That arrives as an untyped
    // pointer, so it is first held as a plain object and then cast to the sprite class.
    Ref<Managed::OrvanEngine::Sprite> sprite = zorbel::Cast<Managed::OrvanEngine::Sprite>(
        Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&native))));
    Ref<FormerUi::UiImage> image = Control<FormerUi::UiImage>("OldImage");
    image->sprite = sprite;
    orvan::test::StoredObject storedImage = StoreUnderOlderNames(image, {{"sprite", "m_Frame"}});
    Ref<FormerUi::UiImage> loadedImage = Control<FormerUi::UiImage>("NewImage");
    LoadStored(storedImage, loadedImage);
    EXPECT_EQ(loadedImage->GetSprite().Get(), sprite.Get());
}

TEST_F(UiFormerNamesTest, ATextsAnchorIsStoredUnderItsOwnNameAndLoadsFromItsOlderOne)
{
    Ref<FormerUi::UiText> source = Control<FormerUi::UiText>("OldText");
    source->SetAnchor(7);
    // The tree as it is written today, without renames: the first half of the test checks the name
    // used for storing, the second half the names accepted for loading.
    const TypeTree tree = orvan::test::DescribedTypeTree(FormerUi::UiText::StaticClass().name, [&source](TypeTreeBuilderTransfer& builder) {
        TransferManagedObject(builder, source.Get(), &FormerUi::UiText::StaticClass(), nullptr);
    });
    bool storedAsAnchor = false, storedAsAlignment = false;
    for (size_t i = 1; i < tree.m_Nodes.size(); ++i)
    {
        // Looks at every node of any depth and keeps a match once found. Building a std::string
        // makes the comparison one of text.
        storedAsAnchor |= std::string(tree.GetFieldName(tree.m_Nodes[i])) == "anchor";
        storedAsAlignment |= std::string(tree.GetFieldName(tree.m_Nodes[i])) == "alignment";
    }
    EXPECT_TRUE(storedAsAnchor);
    EXPECT_FALSE(storedAsAlignment);
    // The first case renames the field to the name it already has. That still counts as one rename
    // in StoreUnderOlderNames, so the current name runs through the same steps as the older one.
    for (const char* older : {"anchor", "alignment"})
    {
        SCOPED_TRACE(older);
        // The anchor lies inside the fontSettings record, so its full path is needed here; the
        // bare name would match no node.
        orvan::test::StoredObject stored = StoreUnderOlderNames(source, {{"fontSettings/anchor", older}});
        Ref<FormerUi::UiText> loaded = Control<FormerUi::UiText>("NewText");
        LoadStored(stored, loaded);
        EXPECT_EQ(loaded->Anchor(), 7);
    }
}

// Four independent round trips, each with its own source, stored data and target, since these
// components have no common control setup.
TEST_F(UiFormerNamesTest, TheEventSystemItsModulesAndATriggerStoredUnderTheirOlderNamesLoad)
{
    Ref<Managed::OrvanEngine::GameObject> selectable = Make("FirstButton");
    Ref<FormerUi::UiEventSystem> system = Make("OldSystem")->AddComponent<FormerUi::UiEventSystem>();
    system->set_firstSelected(selectable);
    orvan::test::StoredObject storedSystem = StoreUnderOlderNames(system, {{"firstSelected", "m_Selected"}});
    Ref<FormerUi::UiEventSystem> loadedSystem = Make("NewSystem")->AddComponent<FormerUi::UiEventSystem>();
    LoadStored(storedSystem, loadedSystem);
    EXPECT_EQ(loadedSystem->get_firstSelected().Get(), selectable.Get());

    Ref<FormerUi::DesktopInputModule> desktop = WithEventSystem("OldDesktop")->AddComponent<FormerUi::DesktopInputModule>();
    desktop->set_forceModuleActive(true);
    // Desktop and touch modules share the field name forceActive but had different older names, so
    // each class is stored and loaded with its own.
    orvan::test::StoredObject storedDesktop =
        StoreUnderOlderNames(desktop, {{"forceActive", "m_AllowActivationOnMobileDevice"}});
    Ref<FormerUi::DesktopInputModule> loadedDesktop = WithEventSystem("NewDesktop")->AddComponent<FormerUi::DesktopInputModule>();
    LoadStored(storedDesktop, loadedDesktop);
    EXPECT_TRUE(loadedDesktop->get_forceModuleActive());

    Ref<FormerUi::TouchOnlyInputModule> touch = WithEventSystem("OldTouch")->AddComponent<FormerUi::TouchOnlyInputModule>();
    touch->set_forceModuleActive(true);
    orvan::test::StoredObject storedTouch =
        StoreUnderOlderNames(touch, {{"forceActive", "m_AllowActivationOnStandalone"}});
    Ref<FormerUi::TouchOnlyInputModule> loadedTouch = WithEventSystem("NewTouch")->AddComponent<FormerUi::TouchOnlyInputModule>();
    LoadStored(storedTouch, loadedTouch);
    EXPECT_TRUE(loadedTouch->get_forceModuleActive());

    Ref<FormerUi::UiEventTrigger> trigger = Make("OldTrigger")->AddComponent<FormerUi::UiEventTrigger>();
    // An entry holds a kind number and an event. Only the list around it is renamed below, so the
    // test shows that the items of a renamed list still arrive complete.
    Ref<FormerUi::TriggerEntry> entry = zorbel::New<FormerUi::TriggerEntry>();
    entry->kindId = static_cast<int32_t>(FormerUi::UiEventKindId::Drop);
    AddStoredListener(entry->callback, selectable);
    trigger->get_entries()->Add(entry);
    orvan::test::StoredObject storedTrigger = StoreUnderOlderNames(trigger, {{"entries", "delegates"}});
    Ref<FormerUi::UiEventTrigger> loadedTrigger = Make("NewTrigger")->AddComponent<FormerUi::UiEventTrigger>();
    LoadStored(storedTrigger, loadedTrigger);
    // An assertion that ends the test, because the next two lines read item 0 and an empty list
    // has none.
    ASSERT_EQ(loadedTrigger->get_entries()->get_Count(), 1);
    EXPECT_EQ(loadedTrigger->get_entries()->get_Item(0)->kindId, static_cast<int32_t>(FormerUi::UiEventKindId::Drop));
    EXPECT_EQ(StoredListenerCount(loadedTrigger->get_entries()->get_Item(0)->callback), 1);
}

}  // namespace
}  // namespace GameTests
