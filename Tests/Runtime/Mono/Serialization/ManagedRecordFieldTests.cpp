// Script fields of AnimationCurve, Gradient and RectOffset in every transfer kind: their values live in native
// records behind the managed objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtility.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffsetRecord.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace SerializationFixtures;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

template<class T>
T* New()
{
    return static_cast<T*>(NewScriptingObjectAndConstruct(&T::StaticClass()));
}

// Nothing is checked here: the object must not be null, its native pointer must still be set, and
// TNative must be the record type that TManaged really holds. The three helpers below fix the
// pairs, so tests should go through them.
template<class TNative, class TManaged>
TNative& NativeOf(TManaged* object)
{
    return *reinterpret_cast<TNative*>(object->m_Ptr.value);
}

::AnimationCurve& CurveOf(Ref<E::AnimationCurve> curve) { return NativeOf<::AnimationCurve>(curve.Get()); }
::Gradient& GradientOf(Ref<E::Gradient> gradient) { return NativeOf<::Gradient>(gradient.Get()); }
// As with the other two helpers, the result refers to memory behind the managed object and must
// not be used after that object is finalised.
RectOffsetRecord& OffsetsOf(Ref<E::RectOffset> offsets) { return NativeOf<RectOffsetRecord>(offsets.Get()); }

// Overwrites the native record that the constructor made, so the managed object keeps its pointer.
// The order is left, right, top, bottom, which differs from the clockwise order some interfaces
// use.
Ref<E::RectOffset> NewOffsets(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Ref<E::RectOffset> offsets(New<E::RectOffset>());
    OffsetsOf(offsets) = {left, right, top, bottom};
    return offsets;
}

// Keys are appended in the order given and are not sorted here, so callers list them by rising
// time. Post-infinity and rotation order stay at the constructor's values.
Ref<E::AnimationCurve> NewCurve(std::initializer_list<std::pair<float, float>> keys, int pre)
{
    Ref<E::AnimationCurve> curve(New<E::AnimationCurve>());
    ::AnimationCurve& native = CurveOf(curve);
    for (const auto& [time, value] : keys)
        native.GetKeys().push_back(Keyframe(time, value));
    native.SetPreInfinity(pre);
    // The keys went straight into the native list, so anything the curve cached before that has to
    // be dropped.
    native.InvalidateCache();
    return curve;
}

// Every field set; the array holds a null element.
Records* MakeRecords()
{
    Records* records = New<Records>();
    records->curve = NewCurve({{0.0f, 1.0f}, {1.0f, 3.0f}}, 1);
    records->gradient = Ref<E::Gradient>(New<E::Gradient>());
    // Set to 1 so that ExpectSameRecords can tell a mode that was carried over from one left at
    // its default.
    GradientOf(records->gradient).SetMode(1);
    GradientOf(records->gradient).GetKey(0) = ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f);
    records->offsets = NewOffsets(1, 2, 3, 4);
    // Two slots with one filled: the second stays null and shows what a null element turns into
    // after a round trip.
    records->offsetArray = Array<Ref<E::RectOffset>>::New(2);
    records->offsetArray->Data()[0] = NewOffsets(5, 6, 7, 8);
    records->curveList = Ref<List<Ref<E::AnimationCurve>>>(
        static_cast<List<Ref<E::AnimationCurve>>*>(NewScriptingObjectAndConstruct(&List<Ref<E::AnimationCurve>>::StaticClass())));
    records->curveList->Add(NewCurve({{2.0f, 4.0f}}, 0));
    return records;
}

// The fields are written as they stand, nulls included, with no type tree, so the bytes make sense
// only to a reader that expects the current layout.
std::vector<uint8_t> Write(Records* records)
{
    MemoryWriteTransfer transfer;
    TransferManagedObject(transfer, records, &Records::StaticClass(), nullptr);
    return transfer.Bytes();
}

// Holds for a read of what MakeRecords built, since some checks use its literal numbers. A failed
// ASSERT here leaves this helper but not the test that called it.
void ExpectSameRecords(Records* read, Records* source)
{
    ASSERT_TRUE(read->curve);
    EXPECT_TRUE(CurveOf(read->curve) == CurveOf(source->curve));
    // Checked against a number as well as against the source: if the source itself had lost its
    // value, the two curves would still compare equal.
    EXPECT_EQ(CurveOf(read->curve).GetPreInfinity(), 1);
    ASSERT_TRUE(read->gradient);
    EXPECT_TRUE(GradientOf(read->gradient) == GradientOf(source->gradient));
    EXPECT_EQ(GradientOf(read->gradient).GetMode(), 1);
    ASSERT_TRUE(read->offsets);
    EXPECT_EQ(OffsetsOf(read->offsets).top, 3);
    ASSERT_TRUE(read->offsetArray);
    ASSERT_EQ(read->offsetArray->Length(), 2);
    // The first element was made as 5, 6, 7, 8; its last member shows that the whole record was
    // read.
    EXPECT_EQ(OffsetsOf(read->offsetArray->Data()[0]).bottom, 8);
    // A null element comes back as an object holding the default offsets.
    ASSERT_TRUE(read->offsetArray->Data()[1]);
    EXPECT_EQ(OffsetsOf(read->offsetArray->Data()[1]).left, 0);
    ASSERT_TRUE(read->curveList);
    ASSERT_EQ(read->curveList->get_Count(), 1);
    EXPECT_EQ(CurveOf(read->curveList->get_Item(0)).GetKey(0).value, 4.0f);
}

// The native records behind managed objects are freed by their finalisers, which the tests run
// themselves for every record object their instances hold.
class RecordTracker
{
public:
    // Hands the argument back so that a creation can be wrapped in the call. The fields may be
    // filled in later, since they are looked at when the tracker is destroyed.
    Records* Track(Records* records)
    {
        m_Records.push_back(records);
        return records;
    }
    // Finalises what the instances hold at this moment. An object that a test has replaced is out
    // of reach and must be finalised by the test. One object must not sit in two tracked fields,
    // or it would be finalised twice.
    ~RecordTracker()
    {
        for (Records* records : m_Records)
        {
            Finalize(records->curve);
            Finalize(records->gradient);
            Finalize(records->offsets);
            // The null test is part of the loop condition, so an array that was never set is
            // passed over; the list below is treated the same way.
            for (int32_t i = 0; records->offsetArray && i < records->offsetArray->Length(); ++i)
                Finalize(records->offsetArray->Data()[i]);
            for (int32_t i = 0; records->curveList && i < records->curveList->get_Count(); ++i)
                Finalize(records->curveList->get_Item(i));
        }
    }

private:
    template<class T>
    static void Finalize(Ref<T> object)
    {
        // Null fields and null elements are normal here, as several tests leave fields unset.
        if (object.Get() != nullptr)
            object->Finalize();
    }
    std::vector<Records*> m_Records;
};

class ManagedRecordFieldTests : public testing::Test
{
protected:
    Records* Made(Records* records) { return m_Tracker.Track(records); }

    // Declared before the tracker and so destroyed after it: the finalisers run while the
    // scripting manager is still there.
    ScopedMonoManager m_Manager;
    RecordTracker m_Tracker;
};

TEST_F(ManagedRecordFieldTests, BinaryWriteAndReadCarryEveryRecord)
{
    Records* source = Made(MakeRecords());
    const std::vector<uint8_t> bytes = Write(source);

    // Starts with its record fields null, so the read has to create the managed objects as well as
    // fill them.
    Records* read = Made(New<Records>());
    MemoryReadTransfer transfer(bytes);
    TransferManagedObject(transfer, read, &Records::StaticClass(), nullptr);
    ExpectSameRecords(read, source);
    // Reading into existing objects keeps them.
    E::AnimationCurve* kept = read->curve.Get();
    // The first transfer has used up its stream; a new one starts again at the first byte.
    MemoryReadTransfer again(bytes);
    TransferManagedObject(again, read, &Records::StaticClass(), nullptr);
    // Scripts may hold the curve object elsewhere, so a read must refill it and not swap in
    // another.
    EXPECT_EQ(read->curve.Get(), kept);
}

TEST_F(ManagedRecordFieldTests, NullFieldsAreWrittenAsTheDefaultAndStayNull)
{
    Records* empty = Made(New<Records>());
    const std::vector<uint8_t> bytes = Write(empty);
    // Writing must not leave objects behind in the instance it writes, even though a default value
    // was put in the stream for each of these fields.
    EXPECT_EQ(empty->curve.Object(), nullptr);
    EXPECT_EQ(empty->gradient.Object(), nullptr);
    EXPECT_EQ(empty->offsets.Object(), nullptr);

    // The curve: no keys, then pre- and post-infinity 2 and rotation order 4.
    ASSERT_GE(bytes.size(), 16u);
    int32_t curve[4];
    std::memcpy(curve, bytes.data(), sizeof(curve));
    // Shows the value is written in full with no mark for null: a reader cannot tell a null curve
    // from a default one.
    EXPECT_EQ(std::vector<int32_t>(curve, curve + 4), (std::vector<int32_t>{0, 2, 2, 4}));

    Records* read = Made(New<Records>());
    MemoryReadTransfer transfer(bytes);
    TransferManagedObject(transfer, read, &Records::StaticClass(), nullptr);
    // Null therefore does not survive a binary round trip: the reader finds a default value in the
    // stream and creates an object to hold it.
    ASSERT_TRUE(read->gradient);
    EXPECT_TRUE(GradientOf(read->gradient) == ::Gradient());
    ASSERT_TRUE(read->offsets);
    EXPECT_EQ(OffsetsOf(read->offsets).right, 0);
}

TEST_F(ManagedRecordFieldTests, TypeTreeGivesEachRecordItsForm)
{
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    // The root node is opened and closed by hand around the transfer, which adds the fields
    // beneath it. The paths in the table start below this root.
    builder.BeginField("Base", "Records", nullptr, 0);
    // A fresh instance has no curve and no array elements to look at, so the nodes for them must
    // follow from the field types and not from values.
    TransferManagedObject(builder, New<Records>(), &Records::StaticClass(), nullptr);
    builder.EndField();
    const TypeTreeIterator root = tree.Root();
    // The versions match the JSON form tested further down: curve, keyframe and gradient carry a
    // serializedVersion of 2, 3 and 2 there, while RectOffset, at version 1, carries none.
    const struct
    {
        const char* path;
        const char* type;
        int16_t version;
    } cases[] = {
        {"curve", "AnimationCurve", 2},
        {"curve.m_Curve", "vector", 1},
        {"curve.m_Curve.Array.data", "Keyframe", 3},
        {"curve.m_Curve.Array.data.weightedMode", "int", 1},
        {"curve.m_RotationOrder", "int", 1},
        {"gradient", "Gradient", 2},
        {"gradient.key7.a", "float", 1},
        {"gradient.atime7", "UInt16", 1},
        {"gradient.m_NumAlphaKeys", "UInt8", 1},
        {"offsets", "RectOffset", 1},
        {"offsets.m_Bottom", "int", 1},
        {"offsetArray", "vector", 1},
        {"offsetArray.Array.data", "RectOffset", 1},
        {"offsetArray.Array.data.m_Left", "int", 1},
        {"curveList.Array.data", "AnimationCurve", 2},
    };
    for (const auto& c : cases)
    {
        const TypeTreeIterator node = root.FindChildByPath(c.path);
        // Stops at the first missing path, since the checks below would read from a node that does
        // not exist.
        ASSERT_TRUE(node) << c.path;
        EXPECT_STREQ(node.Type(), c.type) << c.path;
        EXPECT_EQ(node.GetNode().m_Version, c.version) << c.path;
    }
}

TEST_F(ManagedRecordFieldTests, ConvertingReadReplacesTheWholeValueAndLeavesAbsentFields)
{
    // The current layout round-trips.
    Records* source = Made(MakeRecords());
    MemoryWriteTransfer writer;
    TransferManagedObject(writer, source, &Records::StaticClass(), nullptr);
    // Described from the instance that was just written, so tree and bytes agree.
    TypeTree tree = orvan::test::DescribedTypeTree("Records", [source](TypeTreeBuilderTransfer& builder) {
        TransferManagedObject(builder, source, &Records::StaticClass(), nullptr);
    });
    StoredObject current(std::move(tree), writer.Bytes());
    Records* read = Made(New<Records>());
    orvan::test::ReadAs(current, [read](ConvertingReadTransfer& transfer) {
        TransferManagedObject(transfer, read, &Records::StaticClass(), nullptr);
    }, "Records");
    ExpectSameRecords(read, source);

    // Offsets stored without top and bottom: those take the default, not the old value; the curve is absent.
    const std::vector<WrittenTypeTreeNode> nodes = {
        {"Records", "Base", -1, 0},
        {"RectOffset", "offsets", 8, 1},
        {"int", "m_Left", 4, 2},
        {"int", "m_Right", 4, 2},
    };
    // Two little-endian ints, 5 and 6, filling the 8 bytes that the RectOffset node declares.
    StoredObject older(nodes, {5, 0, 0, 0, 6, 0, 0, 0});
    Records* target = Made(New<Records>());
    // Old values that are all non-zero, so a merge would show: it would give 5, 6, 3, 4.
    target->offsets = NewOffsets(1, 2, 3, 4);
    E::RectOffset* kept = target->offsets.Get();
    orvan::test::ReadAs(older, [target](ConvertingReadTransfer& transfer) {
        TransferManagedObject(transfer, target, &Records::StaticClass(), nullptr);
    }, "Records");
    // The value is replaced as a whole but the managed object stays, as in the binary read.
    EXPECT_EQ(target->offsets.Get(), kept);
    const RectOffsetRecord& offsets = OffsetsOf(target->offsets);
    // Differs from a plain struct field such as position in ManagedConvertingAndRemapTests, where
    // a member missing from the data keeps its old value.
    EXPECT_EQ(std::vector<int32_t>({offsets.left, offsets.right, offsets.top, offsets.bottom}), (std::vector<int32_t>{5, 6, 0, 0}));
    // A field missing from the tree is left alone, so it stays null; a null curve in a binary
    // stream would have come back as an object.
    EXPECT_EQ(target->curve.Object(), nullptr);
}

// The module is started before the scripting manager loads, so the JSON kinds join its tables.
struct StartedJsonModule
{
    StartedJsonModule() { JsonSerializeModuleInitialize(); }
    ~StartedJsonModule() { JsonSerializeModuleCleanup(); }
};

class ManagedRecordJsonTests : public testing::Test
{
protected:
    static std::string ToJson(ScriptingObjectRef object)
    {
        // The searches in the tests match text without spaces or line breaks, so they depend on
        // this compact form.
        const core::string text = JsonUtilityToJson(object, false);
        return std::string(text.c_str(), text.size());
    }
    // Reads into the existing object, so members the text does not mention are left as they were.
    // Errors come back through the exception argument and not as a C++ throw; the text is printed
    // when one is set.
    static void Overwrite(ScriptingObjectRef object, const std::string& json)
    {
        ScriptingExceptionPtr exception = nullptr;
        JsonUtilityFromJson(core::string(json.c_str(), kMemTempAlloc), object, nullptr, exception);
        EXPECT_EQ(exception, nullptr) << json;
    }

    Records* Made(Records* records) { return m_Tracker.Track(records); }

    // The order of these three members matters. The module is constructed first and cleaned up
    // last, the manager lives inside it, and the tracker goes first so that its finalisers still
    // have both.
    StartedJsonModule m_Module;
    ScopedMonoManager m_Manager;
    RecordTracker m_Tracker;
};

TEST_F(ManagedRecordJsonTests, RecordsAreWrittenInTheirFormsAndNullAsTheDefault)
{
    Records* records = Made(New<Records>());
    // Gradient and arrays are left unset on purpose: the same text then shows set fields beside
    // null ones.
    records->curve = NewCurve({{1.0f, 2.0f}}, 2);
    records->offsets = NewOffsets(1, 2, 3, 4);
    const std::string json = ToJson(records);
    // The weights are the float nearest to one third, printed with the digits it has as a double.
    // The search runs to the closing brace, so an extra or reordered member fails the test.
    EXPECT_NE(json.find("\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"serializedVersion\":\"3\",\"time\":1.0,\"value\":2.0,"
                        "\"inSlope\":0.0,\"outSlope\":0.0,\"weightedMode\":0,\"inWeight\":0.3333333432674408,"
                        "\"outWeight\":0.3333333432674408}],\"m_PreInfinity\":2,\"m_PostInfinity\":2,\"m_RotationOrder\":4}"),
        std::string::npos)
        << json;
    // The gradient is null, so this is the default one: white keys, two colour and two alpha, the
    // last colour time at 65535.
    EXPECT_NE(json.find("\"gradient\":{\"serializedVersion\":\"2\",\"key0\":{\"r\":1.0,\"g\":1.0,\"b\":1.0,\"a\":1.0}"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"ctime1\":65535"), std::string::npos) << json;
    EXPECT_NE(json.find("\"m_NumColorKeys\":2,\"m_NumAlphaKeys\":2}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"offsets\":{\"m_Left\":1,\"m_Right\":2,\"m_Top\":3,\"m_Bottom\":4}"), std::string::npos) << json;
    // A null array is written as an empty one, not as null and not left out.
    EXPECT_NE(json.find("\"offsetArray\":[]"), std::string::npos) << json;
    // As with the binary write, producing the default text must not create the object.
    EXPECT_EQ(records->gradient.Object(), nullptr);

    // And back.
    Records* read = Made(New<Records>());
    // The text just produced is used as input, so writer and reader have to agree on names and
    // versions.
    Overwrite(read, json);
    ASSERT_TRUE(read->curve);
    EXPECT_TRUE(CurveOf(read->curve) == CurveOf(records->curve));
    ASSERT_TRUE(read->offsets);
    EXPECT_EQ(OffsetsOf(read->offsets).bottom, 4);
}

TEST_F(ManagedRecordJsonTests, AnEmptyObjectGivesTheFreshValueAndAMissingMemberKeepsTheOld)
{
    Records* records = Made(New<Records>());
    Overwrite(records, "{\"curve\":{}}");
    ASSERT_TRUE(records->curve);
    const ::AnimationCurve& fresh = CurveOf(records->curve);
    // No keys, infinities of 2 and rotation order 4: the same defaults the binary test finds in
    // its first sixteen bytes.
    EXPECT_EQ(fresh.GetKeyCount(), 0);
    EXPECT_EQ(fresh.GetPreInfinity(), 2);
    EXPECT_EQ(fresh.GetPostInfinity(), 2);
    EXPECT_EQ(fresh.GetRotationOrder(), 4);
    // Not mentioned in the text, so no object is created for it.
    EXPECT_EQ(records->offsets.Object(), nullptr);

    // The next line replaces this curve, after which the tracker can no longer reach it, so it is
    // finalised by hand. The reference 'fresh' must not be used from here on.
    records->curve->Finalize();
    records->curve = NewCurve({{0.0f, 1.0f}}, 1);
    E::AnimationCurve* kept = records->curve.Get();
    // The text names offsets alone. The curve must stay the same object with its one key, while
    // offsets, null until now, is created to receive top.
    Overwrite(records, "{\"offsets\":{\"m_Top\":9}}");
    EXPECT_EQ(records->curve.Get(), kept);
    EXPECT_EQ(CurveOf(records->curve).GetKeyCount(), 1);
    EXPECT_EQ(OffsetsOf(records->offsets).top, 9);

    // A keyframe member missing from the text starts at 0, its weights at a third; a curve that is not an
    // array has no keys.
    Overwrite(records, "{\"curve\":{\"m_Curve\":[{\"time\":2}],\"m_RotationOrder\":1}}");
    ASSERT_EQ(CurveOf(records->curve).GetKeyCount(), 1);
    EXPECT_EQ(CurveOf(records->curve).GetKey(0).time, 2.0f);
    EXPECT_EQ(CurveOf(records->curve).GetKey(0).outWeight, 0.33333334f);
    EXPECT_EQ(CurveOf(records->curve).GetRotationOrder(), 1);
    // Opened just before the last read so that the list compared below holds its messages and no
    // earlier ones.
    orvan::test::LogCapture log;
    Overwrite(records, "{\"curve\":{\"m_Curve\":5}}");
    // The key read a moment ago is gone: a member of the wrong kind clears the keys, is reported
    // in the log and raises no script exception.
    EXPECT_EQ(CurveOf(records->curve).GetKeyCount(), 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected node type."});
}

TEST_F(ManagedRecordJsonTests, GradientKeysFollowTheStoredVersion)
{
    Records* records = Made(New<Records>());
    // Version 2: float keys; one colour key is repaired to two white keys at 0 and 65535.
    Overwrite(records, "{\"gradient\":{\"serializedVersion\":\"2\",\"m_NumColorKeys\":1}}");
    ASSERT_TRUE(records->gradient);
    const ::Gradient& repaired = GradientOf(records->gradient);
    // The text asked for one key, yet two come out, since a gradient is brought up to two colour
    // keys after reading.
    EXPECT_EQ(repaired.GetNumColorKeys(), 2);
    EXPECT_EQ(repaired.GetKey(1).r, 1.0f);
    EXPECT_EQ(repaired.GetColorTime(1), 65535);

    // Version 1: every key reads through one scratch byte colour that starts transparent black.
    Overwrite(records, "{\"gradient\":{\"m_NumColorKeys\":1}}");
    // The text has no serializedVersion, which counts as version 1 and selects the byte colours.
    const ::Gradient& old = GradientOf(records->gradient);
    EXPECT_EQ(old.GetNumColorKeys(), 2);
    // Neither key is in the text, so both take the scratch colour as it started. In version 2 the
    // same text without keys gave white.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(old.GetKey(i).r, 0.0f) << i;
        EXPECT_EQ(old.GetKey(i).a, 0.0f) << i;
    }
    // The times are repaired as in version 2: one key at the start and one at the end of the
    // 16-bit range.
    EXPECT_EQ(old.GetColorTime(0), 0);
    EXPECT_EQ(old.GetColorTime(1), 65535);

    // A key missing from version-1 data repeats the one before it.
    Overwrite(records, "{\"gradient\":{\"key0\":{\"r\":255,\"g\":0,\"b\":51,\"a\":255},\"m_NumColorKeys\":2}}");
    // Key 1 is not in the text, so it takes what key 0 left in the scratch colour: 255 / 255 = 1.0
    // for red and 51 / 255 = 0.2 for blue.
    const ::Gradient& repeated = GradientOf(records->gradient);
    EXPECT_EQ(repeated.GetKey(1).r, 1.0f);
    EXPECT_EQ(repeated.GetKey(1).b, 0.2f);
}
}
