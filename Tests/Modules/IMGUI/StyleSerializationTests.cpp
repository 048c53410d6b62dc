// A skin's styles through the script serializer: every stored field of the style record survives the binary write
// and read and the converting read over the written type tree (the clip offset is runtime state and is not
// stored), and the reference remap visits and rewrites the backgrounds and the font.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using Managed::OrvanEngine::GUISkin;
using zorbel::Ref;
using StyleSerializationTest = IMGUITest;

::GUIStyle& RecordOf(Ref<Managed::OrvanEngine::GUIStyle> style)
{
    // The handle stored in m_Ptr is the address of the native record, so the result refers to the
    // style's own data. Writing through it changes the style held by the skin, which is how the
    // tests fill and inspect it.
    return *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value);
}

// Log output is captured only while the skin is constructed. The capture ends on return, so later
// messages in a test are not swallowed by it.
Ref<GUISkin> NewSkin()
{
    orvan::test::LogCapture quiet;
    return zorbel::New<GUISkin>();
}

// Every stored field away from its default.
::GUIStyle MadeStyle()
{
    ::GUIStyle style;
    style.name = "fancy";
    // Each state gets its own background ID, 101 for the first and 108 for the eighth, so two
    // states read in the wrong order cannot compare equal. The red channel also differs, in steps
    // of 0.125 that a float holds exactly.
    for (int32_t i = 0; i < kGUIStateCount; ++i)
    {
        style.states[i].background = 101 + i;
        style.states[i].textColor = ColorRGBAf(0.125f * float(i), 0.5f, 0.25f, 0.75f);
    }
    // The sixteen sides get the numbers 1 to 16 without a repeat. Index 2, for example, gets 9,
    // 10, 11 and 12, and the remap test relies on that 9 for the left padding.
    for (int32_t i = 0; i < kGUIOffsetCount; ++i)
        style.offsets[i] = {1 + 4 * i, 2 + 4 * i, 3 + 4 * i, 4 + 4 * i};
    style.font = 200;
    style.alignment = 4;
    style.wordWrap = true;
    style.richText = false;
    style.textClipping = 1;
    style.imagePosition = kGUIImageOnly;
    style.contentOffset = Vector2f(1.5f, -2.5f);
    style.fixedWidth = 31.0f;
    style.fixedHeight = 17.0f;
    style.fontSize = 14;
    style.fontStyle = 2;
    style.stretchWidth = false;
    style.stretchHeight = true;
    return style;
}

// Folds over the comma operator, so the values are written left to right with a space after each.
// The space keeps 1 and 12 ("1 12 ") apart from 11 and 2 ("11 2 "). Floats print with the stream's
// default six significant digits, so a smaller difference does not show.
template<class... T>
std::string Text(const T&... values)
{
    std::ostringstream out;
    ((out << values << ' '), ...);
    return out.str();
}

// Pairs a serialized name with a function that prints the matching value. Printing to text lets
// one loop compare strings, colors, numbers and flags alike.
struct StoredField
{
    const char* name;
    std::function<std::string(const ::GUIStyle&)> show;
};

// The order of this list is part of the test: the type tree test compares it name by name with the
// children of the written node. A new stored field belongs here at its place in that order, and
// MadeStyle must give it a value that is not the default.
std::vector<StoredField> StoredFields()
{
    std::vector<StoredField> fields = {{"m_Name", [](const ::GUIStyle& s) { return Text(s.name.c_str()); }}};
    static const char* const kStates[] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    // The index is captured by value because the functions are called after the loop has ended.
    // The names are matched to the states by position alone.
    for (int32_t i = 0; i < kGUIStateCount; ++i)
        fields.push_back({kStates[i], [i](const ::GUIStyle& s) {
            const GUIStyleState& state = s.states[i];
            return Text(state.background, state.textColor.r, state.textColor.g, state.textColor.b, state.textColor.a);
        }});
    static const char* const kOffsets[] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};
    for (int32_t i = 0; i < kGUIOffsetCount; ++i)
        fields.push_back({kOffsets[i], [i](const ::GUIStyle& s) {
            const RectOffsetRecord& o = s.offsets[i];
            return Text(o.left, o.right, o.top, o.bottom);
        }});
    const std::vector<StoredField> rest = {
        {"m_Font", [](const ::GUIStyle& s) { return Text(s.font); }},
        {"m_FontSize", [](const ::GUIStyle& s) { return Text(s.fontSize); }},
        {"m_FontStyle", [](const ::GUIStyle& s) { return Text(s.fontStyle); }},
        {"m_Alignment", [](const ::GUIStyle& s) { return Text(s.alignment); }},
        {"m_WordWrap", [](const ::GUIStyle& s) { return Text(s.wordWrap); }},
        {"m_RichText", [](const ::GUIStyle& s) { return Text(s.richText); }},
        {"m_TextClipping", [](const ::GUIStyle& s) { return Text(s.textClipping); }},
        {"m_ImagePosition", [](const ::GUIStyle& s) { return Text(s.imagePosition); }},
        {"m_ContentOffset", [](const ::GUIStyle& s) { return Text(s.contentOffset.x, s.contentOffset.y); }},
        {"m_FixedWidth", [](const ::GUIStyle& s) { return Text(s.fixedWidth); }},
        {"m_FixedHeight", [](const ::GUIStyle& s) { return Text(s.fixedHeight); }},
        {"m_StretchWidth", [](const ::GUIStyle& s) { return Text(s.stretchWidth); }},
        {"m_StretchHeight", [](const ::GUIStyle& s) { return Text(s.stretchHeight); }},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// Compares field by field, so a failure names the field and the kind of read that lost it.
void ExpectSameStoredFields(const ::GUIStyle& read, const ::GUIStyle& source, const char* how)
{
    const ::GUIStyle defaults;
    for (const StoredField& field : StoredFields())
    {
        // A field still at its default would pass even if it were never stored, so the loop first
        // proves that the source differs. A failed assertion leaves only this helper, and the
        // calling test goes on.
        ASSERT_NE(field.show(source), field.show(defaults)) << field.name << ": the source must differ from the default";
        EXPECT_EQ(field.show(read), field.show(source)) << how << " " << field.name;
    }
    // SourceSkin sets the clip offset to (9, 9) before writing. Zero here shows that it did not
    // travel with the stored fields.
    EXPECT_EQ(read.clipOffset.x, 0.0f) << how;
    EXPECT_EQ(read.clipOffset.y, 0.0f) << how;
}

// Moves every reference it is given by 1000 and keeps the ones it saw.
class ShiftingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // Zero means no reference: it is returned unshifted and not recorded. Without this check
        // empty slots would fill the list and turn into 1000 on write-back.
        if (instanceID == 0)
            return 0;
        seen.push_back(instanceID);
        return instanceID + 1000;
    }
    // Grows with each pass made with the same functor, so the remap test checks it before starting
    // the second one.
    std::vector<int32_t> seen;
};

// A skin whose button holds the made style (and a clip offset, which stays behind).
Ref<GUISkin> SourceSkin()
{
    Ref<GUISkin> skin = NewSkin();
    RecordOf(skin->get_button()) = MadeStyle();
    // Set after the assignment above, which replaces the whole record and would wipe an earlier
    // value.
    RecordOf(skin->get_button()).clipOffset = Vector2f(9.0f, 9.0f);
    return skin;
}
}  // namespace

TEST_F(StyleSerializationTest, BinaryWriteAndReadCarryEveryStoredFieldOfASkinsStyle)
{
    Ref<GUISkin> source = SourceSkin();
    orvan::test::MemoryWriteTransfer writer;
    TransferManagedObject(writer, source.Get(), &GUISkin::StaticClass(), nullptr);

    Ref<GUISkin> read = NewSkin();
    // Remembers which style object the button holds before the read, to tell filling that object
    // from replacing it with a new one.
    Managed::OrvanEngine::GUIStyle* kept = read->get_button().Get();
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    TransferManagedObject(reader, read.Get(), &GUISkin::StaticClass(), nullptr);
    // The value goes into the style the field already holds.
    EXPECT_EQ(read->get_button().Get(), kept);
    ExpectSameStoredFields(RecordOf(read->get_button()), MadeStyle(), "binary");
    // The other slots keep what they held: written and read back as their own values.
    EXPECT_EQ(RecordOf(read->get_label()).name, "label");
}

TEST_F(StyleSerializationTest, TheTypeTreeNamesTheStoredFieldsAndTheConvertingReadCarriesThem)
{
    Ref<GUISkin> source = SourceSkin();
    orvan::test::MemoryWriteTransfer writer;
    TransferManagedObject(writer, source.Get(), &GUISkin::StaticClass(), nullptr);
    // The tree is described from the same object that was written, so its nodes match the layout
    // of the bytes it is paired with below.
    TypeTree tree = orvan::test::DescribedTypeTree("GUISkin", [&source](TypeTreeBuilderTransfer& builder) {
        TransferManagedObject(builder, source.Get(), &GUISkin::StaticClass(), nullptr);
    });

    // The button's node: a "GUIStyle" whose children are the stored fields in order.
    std::vector<std::string> children;
    const TypeTreeIterator button = tree.Root().FindChildByPath("m_Button");
    // Stops the test if the node is missing, since the lines after it read through the iterator.
    ASSERT_TRUE(button);
    EXPECT_STREQ(button.Type(), "GUIStyle");
    for (TypeTreeIterator child = button.FirstChild(); child; child = child.NextSibling())
        children.push_back(child.Name());
    std::vector<std::string> expected;
    for (const StoredField& field : StoredFields())
        expected.push_back(field.name);
    // Comparing whole vectors checks names, count and order at once, so an extra or swapped field
    // fails too.
    EXPECT_EQ(children, expected);

    // The tree is moved away here, so the walk over its nodes has to come before this line.
    orvan::test::StoredObject stored(std::move(tree), writer.Bytes());
    Ref<GUISkin> read = NewSkin();
    orvan::test::ReadAs(stored, [&read](ConvertingReadTransfer& transfer) {
        TransferManagedObject(transfer, read.Get(), &GUISkin::StaticClass(), nullptr);
    }, "GUISkin");
    ExpectSameStoredFields(RecordOf(read->get_button()), MadeStyle(), "converting");
}

TEST_F(StyleSerializationTest, TheReferenceRemapVisitsTheBackgroundsAndTheFontAndRewritesThemOnWriteBack)
{
    Ref<GUISkin> skin = SourceSkin();
    ShiftingFunctor functor;
    // With the last argument false the pass only reports references. The functor still returns
    // shifted IDs, but the check of states[0] below shows that the record keeps 101.
    ReferenceRemapTransfer collect(0, &functor, false);
    TransferManagedObject(collect, skin.Get(), &GUISkin::StaticClass(), nullptr);
    // Eight backgrounds in state order, then the font. Nothing else in the skin adds an entry.
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 200}));
    EXPECT_EQ(RecordOf(skin->get_button()).states[0].background, 101);

    // With the last argument true the returned IDs are stored: 101 + i becomes 1101 + i, and the
    // font goes from 200 to 1200.
    ReferenceRemapTransfer writeBack(0, &functor, true);
    TransferManagedObject(writeBack, skin.Get(), &GUISkin::StaticClass(), nullptr);
    const ::GUIStyle& button = RecordOf(skin->get_button());
    for (int32_t i = 0; i < kGUIStateCount; ++i)
        EXPECT_EQ(button.states[i].background, 1101 + i) << i;
    EXPECT_EQ(button.font, 1200);
    // Everything else of the style stays.
    EXPECT_EQ(button.name, "fancy");
    // The left side of offset index 2 in MadeStyle: 1 + 4 * 2.
    EXPECT_EQ(button.offsets[kGUIOffsetPadding].left, 9);
    // The label has no background, and the functor's rule for zero keeps it from becoming 1000.
    EXPECT_EQ(RecordOf(skin->get_label()).states[0].background, 0);
}
