// The stored form of fonts: version 5 with glyph records of version 2, and the conversions of
// older data.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRendering
{
namespace
{
constexpr const char* kFontReferenceType = "PPtr<Font>";
// A stored reference is a 4-byte file index followed by an 8-byte identifier, 12 bytes in all; the
// fallback list's count is checked against this size before memory is reserved.
constexpr size_t kStoredReferenceSize = 12;
// These three limits are inclusive and their conversions add up: version 1 data gets all of them,
// version 3 gets the descent and grid steps, and version 4 gets only the descent.
constexpr int kLastVersionWithLegacyLineSpacing = 1;
constexpr int kLastVersionWithGridFonts = 3;
constexpr int kLastVersionWithoutDescent = 4;
// Grid cells beyond this are damaged data, not a font.
constexpr int64_t kMaxGridCells = 1 << 16;

template<class TTransfer>
constexpr bool IsConvertingRead()
{
    return std::is_same_v<TTransfer, ConvertingReadTransfer>;
}

// A stored rectangle: x, y, width, height.
struct StoredRect
{
    // A reference, so reading through the temporary wrapper writes straight into the caller's
    // rectangle.
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

// Truncation toward zero that saturates instead of overflowing (and maps NaN to 0).
int32_t TruncateToInt(float value)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    // The bound is 2^31, which a float holds exactly, while the largest int32 (2147483647) has no
    // exact float. Values from 2^31 up saturate, and a value such as 12.9 falls through to the
    // cast and gives 12.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Reads the two parts of a reference and turns them into an instance ID. Data from a serialized
// file holds a file-local pair that the persistent manager has to map; other data carries the
// instance ID itself in m_FileID.
void ReadStoredReference(ConvertingReadTransfer& transfer, int32_t& instanceID)
{
    LocalSerializedObjectIdentifier stored;
    transfer.TransferValue(stored.localSerializedFileIndex, "m_FileID", "int");
    transfer.TransferValue(stored.localIdentifierInFile, "m_PathID", "SInt64");
    if ((transfer.GetOptions() & kReadWriteFromSerializedFile) != 0)
    {
        // Cleared first, so without a manager the reference becomes null instead of keeping the
        // value it had before the read.
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
    else
    {
        instanceID = stored.localSerializedFileIndex;
    }
}

// The sort must be stable: it keeps equal pairs in their stored order, which is what decides which
// of them survives the removal of duplicates.
void SortKerning(dynamic_array<KerningEntry>& table)
{
    // The lookups are binary searches: keep the table sorted with each pair once (the first wins).
    std::stable_sort(table.begin(), table.end());
    // Two entries count as the same pair when neither orders before the other, so this test always
    // agrees with the order used by the sort.
    auto last = std::unique(table.begin(), table.end(), [](const KerningEntry& a, const KerningEntry& b) { return !(a < b) && !(b < a); });
    table.resize_uninitialized(static_cast<size_t>(last - table.begin()));
}

template<class TTransfer>
void TransferFontNames(TTransfer& transfer, FontNameList& names)
{
    // The names pass through a temporary array, and the font's own list is rebuilt from it at the
    // end with strings under the font label.
    dynamic_array<core::string> stored(kMemTempAlloc);
    if constexpr (!TTransfer::IsReading())
    {
        for (const core::string& name : names)
            stored.push_back(name);
    }
    if constexpr (IsConvertingRead<TTransfer>())
    {
        // Data without this field leaves the current names as they are.
        if (transfer.BeginField("m_FontNames", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        bool read = transfer_detail::ConvertingReadArray(
            transfer, 0, "string", 0, [&](size_t n) { return stored.resize_initialized(n, true); }, [&](int32_t i) -> void* { return &stored[i]; },
            [&](int32_t i) { TransferStringConvertingRead(stored[i], transfer); });
        transfer.EndField();
        // An array that could not be read also keeps the current names, because the list is
        // cleared only further down.
        if (!read)
            return;
    }
    else
    {
        transfer.Transfer(stored, "m_FontNames");
    }
    if constexpr (TTransfer::IsReading())
    {
        names.clear();
        for (const core::string& name : stored)
            names.emplace_back(name, kMemFont);
    }
}

// The stream forms handle the list by hand as a count, the references and an alignment; this
// writer and the stream reader below must stay in step.
void TransferFallbackFonts(StreamWriteTransfer& transfer, dynamic_array<int32_t>& fonts)
{
    transfer.WriteInt32(static_cast<int32_t>(fonts.size()));
    for (int32_t& id : fonts)
        TransferPPtr(transfer, id, "data", kFontReferenceType);
    transfer.Align();
}

void TransferFallbackFonts(StreamReadTransfer& transfer, dynamic_array<int32_t>& fonts)
{
    int32_t count = 0;
    // The count comes from the data, so it is checked before it sizes the array; a bad one fails
    // the whole transfer and leaves the font's list unchanged.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredReferenceSize))
    {
        transfer.MarkFailed();
        return;
    }
    dynamic_array<int32_t> read(kMemFont);
    read.resize_initialized(static_cast<size_t>(count), 0);
    for (int32_t& id : read)
        TransferPPtr(transfer, id, "data", kFontReferenceType);
    transfer.Align();
    // The list is replaced only when every reference was read, so an error part way through cannot
    // leave it half filled.
    if (!transfer.HadError())
        fonts.swap(read);
}

void TransferFallbackFonts(TypeTreeBuilderTransfer& transfer, dynamic_array<int32_t>& fonts)
{
    // Only the layout is described here: one dummy element stands for all of them, and the font's
    // list is not read or changed.
    transfer.TransferContainer("m_FallbackFonts", "vector", &fonts, 0, [&transfer] {
        int32_t id = 0;
        TransferPPtr(transfer, id, "data", kFontReferenceType);
    });
}

void TransferFallbackFonts(ConvertingReadTransfer& transfer, dynamic_array<int32_t>& fonts)
{
    if (transfer.BeginField("m_FallbackFonts", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    // Unlike the stream read, this one works in place: the font's own array is resized and each
    // element is converted directly into it.
    transfer_detail::ConvertingReadArray(
        transfer, fonts.size(), kFontReferenceType, 0, [&](size_t n) { return fonts.resize_initialized(n, true); },
        [&](int32_t i) -> void* { return &fonts[i]; }, [&](int32_t i) { ReadStoredReference(transfer, fonts[i]); });
    transfer.EndField();
}

template<class TTransfer>
void TransferKerning(TTransfer& transfer, dynamic_array<KerningEntry>& table)
{
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        // As with the fallback fonts, a dummy entry describes the element type.
        transfer.TransferContainer("m_KerningValues", "map", &table, 0, [&transfer] {
            KerningEntry entry;
            transfer.Transfer(entry, "data");
        });
    }
    else if constexpr (TTransfer::IsReading())
    {
        dynamic_array<KerningEntry> read(kMemFont);
        // A converting read starts from the current table, so whatever the transfer leaves
        // untouched keeps its present value instead of becoming empty.
        if constexpr (IsConvertingRead<TTransfer>())
            read = table;
        transfer.Transfer(read, "m_KerningValues");
        // Sorting after every read makes the lookups independent of the order in which the pairs
        // were stored.
        SortKerning(read);
        table.swap(read);
    }
    else
    {
        transfer.Transfer(table, "m_KerningValues");
    }
}
}

template<class TTransfer>
void CharacterInfo::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(kVersion);
    // The index is stored unsigned but held signed. It goes through a local in both directions,
    // which leaves the member unchanged when writing.
    uint32_t storedIndex = static_cast<uint32_t>(index);
    transfer.Transfer(storedIndex, "index");
    index = static_cast<int32_t>(storedIndex);
    StoredRect storedUV{uv};
    transfer.Transfer(storedUV, "uv");
    StoredRect storedVert{vert};
    transfer.Transfer(storedVert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    // The one-byte flag above leaves the position unaligned, so the padding is part of each
    // record's stored form.
    transfer.Align();
    if constexpr (IsConvertingRead<TTransfer>())
    {
        // Records of another version take the quad's width as their advance. This must come after
        // vert has been read: a width of 7 gives an advance of 7.
        if (!transfer.StoredVersionIs(kVersion))
            advance = vert.width;
    }
}

// The single field list behind writing, reading, type trees and converting reads. The plain
// streams carry no names, so the order of the fields and the alignments is the format itself;
// changing either needs a new version and a conversion.
template<class TTransfer>
void Font::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    TransferPPtr(transfer, m_DefaultMaterial, "m_DefaultMaterial", "PPtr<Material>");
    // The size is an int in memory but a float in the data. A stored 12.7 is read as 12, and
    // damaged values saturate instead of overflowing the cast.
    float storedSize = static_cast<float>(m_FontSize);
    transfer.Transfer(storedSize, "m_FontSize");
    if constexpr (TTransfer::IsReading())
        m_FontSize = TruncateToInt(storedSize);
    TransferPPtr(transfer, m_Texture, "m_Texture", "PPtr<Texture>");
    transfer.Align();
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");

    if constexpr (TTransfer::IsWriting())
    {
        // A dynamic font's glyphs are made at run time and never stored.
        dynamic_array<CharacterInfo> empty(kMemTempAlloc);
        transfer.Transfer(IsDynamic() ? empty : m_CharacterRects, "m_CharacterRects");
    }
    else if constexpr (TTransfer::IsReading())
    {
        // The records are read even when they will be dropped, because the stream has to move past
        // them. A font that is already dynamic at this point keeps the glyphs it made at run time.
        dynamic_array<CharacterInfo> read(kMemFont);
        if constexpr (IsConvertingRead<TTransfer>())
            read = m_CharacterRects;
        transfer.Transfer(read, "m_CharacterRects");
        if (!IsDynamic())
            m_CharacterRects.swap(read);
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    transfer.Align();

    TransferKerning(transfer, m_KerningValues);
    transfer.Transfer(m_PixelScale, "m_PixelScale");
    transfer.Align();

    if constexpr (TTransfer::IsReading())
    {
        // The bytes are read into a local array and handed to AdoptFontData instead of overwriting
        // m_FontData directly. When a stream read reports an error they are discarded and the font
        // keeps the data it had.
        dynamic_array<char> data(kMemFont);
        if constexpr (IsConvertingRead<TTransfer>())
            data = m_FontData;
        transfer.Transfer(data, "m_FontData");
        bool damaged = false;
        if constexpr (!IsConvertingRead<TTransfer>())
            damaged = transfer.HadError();
        if (!damaged)
            AdoptFontData(data);
    }
    else
    {
        transfer.Transfer(m_FontData, "m_FontData");
    }
    transfer.Align();

    transfer.Transfer(m_Ascent, "m_Ascent");
    transfer.Transfer(m_Descent, "m_Descent");
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
    TransferFontNames(transfer, m_FontNames);
    transfer.Align();
    TransferFallbackFonts(transfer, m_FallbackFonts);
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    transfer.Transfer(m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation");
    transfer.Transfer(m_ShouldRoundAdvanceValue, "m_ShouldRoundAdvanceValue");
}

void Font::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Font::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void Font::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Font::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Runs last because the conversions compute new values from the fields that were just read.
    ConvertStoredData(transfer);
}

// Visits only the object references and skips all other fields, so a reference added to
// TransferFields has to be added here as well.
void Font::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    transfer.TransferReference(m_DefaultMaterial, 0, nullptr);
    transfer.TransferReference(m_Texture, 0, nullptr);
    for (int32_t& id : m_FallbackFonts)
        transfer.TransferReference(id, 0, nullptr);
}

// The order matters: the descent is computed from the corrected line spacing. Version 1 data with
// spacing 15 and ascent 12 becomes spacing 16 and descent 12 - 16 = -4; with the steps swapped the
// descent would be -3.
void Font::ConvertStoredData(ConvertingReadTransfer& transfer)
{
    if (transfer.StoredVersionAtMost(kLastVersionWithLegacyLineSpacing))
        m_LineSpacing += 1.0f;
    if (transfer.StoredVersionAtMost(kLastVersionWithoutDescent))
        m_Descent = m_Ascent - m_LineSpacing;
    if (transfer.StoredVersionAtMost(kLastVersionWithGridFonts))
        ConvertGridFont(transfer);
}

namespace
{
struct PerCharacterAdvance
{
    // A character code before m_AsciiStartOffset is subtracted, not a cell number.
    int32_t first = 0;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
}

// Builds one glyph record per cell of an old grid font, numbered row by row from the top left, and
// appends them to the records already read. It relies on m_AsciiStartOffset having been read.
void Font::ConvertGridFont(ConvertingReadTransfer& transfer)
{
    uint8_t gridFont = 0;
    transfer_detail::ReadStoredValue(transfer, "m_GridFont", "bool", gridFont);
    if (gridFont == 0)
        return;
    int32_t countX = 0;
    int32_t countY = 0;
    transfer_detail::ReadStoredValue(transfer, "m_FontCountX", "int", countX);
    transfer_detail::ReadStoredValue(transfer, "m_FontCountY", "int", countY);
    // The column count is kept as a negative scale: 16 columns give -16.
    m_PixelScale = -static_cast<float>(countX);
    dynamic_array<PerCharacterAdvance> advances(kMemTempAlloc);
    transfer.Transfer(advances, "m_PerCharacterKerning");

    // Multiplied in 64 bits, since 65536 by 65536 would not fit in 32.
    int64_t cells = static_cast<int64_t>(countX) * static_cast<int64_t>(countY);
    // An empty grid is not an error and simply adds no characters.
    if (cells < 1)
        return;
    // Two negative counts have a positive product (-4 by -4 is 16) and pass the test above, so
    // each count is tested as well.
    if (countX < 1 || countY < 1 || cells > kMaxGridCells)
    {
        ErrorStringObject("The font's character grid is too large; its characters are not read", GetInstanceID());
        return;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(cells); ++i)
    {
        CharacterInfo record;
        record.index = i;
        float column = static_cast<float>(static_cast<int16_t>(i % countX));
        float row = static_cast<float>(static_cast<int16_t>(i / countX));
        float fx = static_cast<float>(countX);
        float fy = static_cast<float>(countY);
        // Row 0 is at the top of the texture while v grows upward, hence the flip. In a 16 by 16
        // grid, cell 17 is column 1, row 1: x is 0.0625, y is 1 - 0.0625 - 0.0625 = 0.875, and
        // both sides are 0.0625.
        record.uv = Rectf(column / fx, 1.0f - row / fy - 1.0f / fy, 1.0f / fx, 1.0f / fy);
        // A unit quad; the negative height makes it extend downward from its y.
        record.vert = Rectf(0, 0, 1, -1);
        record.advance = 1.0f;
        for (const PerCharacterAdvance& entry : advances)
        {
            // With an offset of 32, an entry for code 65 sets cell 33. The loop does not stop at a
            // match, so the last entry for a code wins, and a cell without one keeps an advance of
            // 1.
            if (entry.first - m_AsciiStartOffset == i)
                record.advance = entry.second;
        }
        m_CharacterRects.push_back(record);
    }
}
}
