/*
 * Scans UTF-16 text once for tags and turns each into a record with its position, value and flag
 * bits, then keeps the records only if they nest properly. Layout can replay them through a stack
 * of formats, where an opening record pushes and a closing one pops. A quad produces two records,
 * so it passes through the same balance check and stack as an enclosing tag. Bad values do not
 * reject a tag; they fall back to white, zero or the field's default.
 */
#include "Runtime/TextRendering/RichTextMarkup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace TextRendering
{
namespace
{
// Tag names, then the quad's attribute names, in the order they are tried.
constexpr std::array<std::string_view, 10> kMarkupNames = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
// Positions in kMarkupNames. The six tag names before them sit at their MarkupKind values, and
// BuildTag shifts by the position to get the flag, so the table's order must not change.
constexpr int kNameX = 6;
constexpr int kNameY = 7;
constexpr int kNameWidth = 8;
constexpr int kNameHeight = 9;

struct NamedColor
{
    std::string_view name;
    uint32_t rgba; // 0xRRGGBBAA
};

// Names must be in lower case, since ParseColorString lowers just the text it is given.
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000FF}, {"cyan", 0x00FFFFFF}, {"blue", 0x0000FFFF}, {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF},
    {"purple", 0x800080FF}, {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF}, {"fuchsia", 0xFF00FFFF}, {"white", 0xFFFFFFFF},
    {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF}, {"black", 0x000000FF}, {"orange", 0xFFA500FF}, {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF}, {"green", 0x008000FF}, {"olive", 0x808000FF}, {"navy", 0x000080FF}, {"teal", 0x008080FF},
    {"aqua", 0x00FFFFFF}, {"magenta", 0xFF00FFFF}, {"transparent", 0x00000000},
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char MarkupUnit(uint16_t unit)
{
    return LowerAscii(static_cast<char>(unit & 0xFF));
}

// Returns 0 to 15, or -1 for a character that is not a hex digit; callers test for the negative.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Compares a prefix, ignoring ASCII case, and does not look at what follows: "b" also matches at
// the start of "bold". Callers check the next unit themselves.
bool NameAt(const uint16_t* text, int length, int position, std::string_view name)
{
    if (position + int(name.size()) > length)
        return false;
    for (size_t k = 0; k < name.size(); ++k)
        if (MarkupUnit(text[position + int(k)]) != name[k])
            return false;
    return true;
}

// Decimal digits after white space and a sign; out-of-range values saturate.
int32_t ParseMarkupInteger(std::string_view value)
{
    size_t p = 0;
    while (p < value.size() && (value[p] == ' ' || (value[p] >= '\t' && value[p] <= '\r')))
        ++p;
    bool negative = false;
    if (p < value.size() && (value[p] == '+' || value[p] == '-'))
        negative = value[p++] == '-';
    int64_t magnitude = 0;
    // Capping at 2^32 on each step stops long digit runs from overflowing, yet stays beyond both
    // int32 limits so that the clamps below still apply. Reading stops at the first non-digit:
    // "12px" gives 12, "px" gives 0.
    for (; p < value.size() && value[p] >= '0' && value[p] <= '9'; ++p)
        magnitude = std::min<int64_t>(magnitude * 10 + (value[p] - '0'), int64_t(1) << 32);
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (signedValue < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(signedValue);
}

// A "%f" reading; a failed or non-finite one keeps the field as it was.
void ParseMarkupFloat(std::string_view value, float& field)
{
    // strtof needs a terminated string, which a view does not promise, so up to 63 characters are
    // copied.
    char buffer[64];
    size_t count = std::min(value.size(), sizeof(buffer) - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    char* end = nullptr;
    float parsed = std::strtof(buffer, &end);
    if (end != buffer && std::isfinite(parsed))
        field = parsed;
}

// The value after the '=' at position (empty, position unchanged, when there is none). The
// position ends on the unit that stopped the value, or the text's length.
std::string ReadAttributeValue(const uint16_t* text, int length, int& position, bool stopAtSpace)
{
    std::string value;
    if (position >= length || text[position] != '=')
        return value;
    ++position;
    // Quad attributes stop at a space because another attribute may follow; other tags take
    // everything up to the '>', spaces included.
    while (position < length && text[position] != '>' && !(stopAtSpace && text[position] == ' '))
        value.push_back(static_cast<char>(text[position++] & 0xFF));
    // Strips one pair of equal quotes when something stands between them, so a quoted red reads as
    // red.
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return value;
}

// The result flag can be dropped because a failed parse has already written opaque white.
ColorRGBA32 ColorValue(std::string_view value)
{
    ColorRGBA32 color;
    ParseColorString(value, color);
    return color;
}

// "-5" becomes 0 and "900" becomes 500.
int32_t SizeValue(std::string_view value)
{
    return std::clamp(ParseMarkupInteger(value), int32_t(0), kMaxMarkupSize);
}

struct NameMatch
{
    int index = -1;
    bool closing = false;
    int end = 0; // the '=', '>' or space after the name
};

// Finds the first name at position that is followed by an allowed unit; an index of -1 means the
// '<' is ordinary text. A '<' as the last unit is refused first, which keeps the read of the next
// unit inside the text.
NameMatch MatchTagName(const uint16_t* text, int length, int position)
{
    NameMatch match;
    if (text[position] != '<' || position == length - 1)
        return match;
    bool closing = text[position + 1] == '/';
    int nameStart = position + (closing ? 2 : 1);
    for (int index = 0; index < int(kMarkupNames.size()); ++index)
    {
        if (!NameAt(text, length, nameStart, kMarkupNames[size_t(index)]))
            continue;
        int after = nameStart + int(kMarkupNames[size_t(index)].size());
        if (after >= length)
            continue;
        uint16_t next = text[after];
        // A value is accepted on opening tags alone, and a space after the name just for quads,
        // whose attributes follow it.
        if ((next == '=' && !closing) || next == '>' || (next == ' ' && index == kMarkupQuad))
        {
            match.index = index;
            match.closing = closing;
            match.end = after;
            return match;
        }
    }
    return match;
}

// Reads a quad's attributes up to its '>'; returns the position that ended the tag.
int ReadQuadAttributes(const uint16_t* text, int length, int position, MarkupTag& tag)
{
    // Tries the names at each position and moves on by one unit when none is followed by '=', so
    // spaces and unknown words are skipped.
    while (position < length && text[position] != '>')
    {
        int found = -1;
        for (int index = 0; index < int(kMarkupNames.size()); ++index)
        {
            std::string_view name = kMarkupNames[size_t(index)];
            int after = position + int(name.size());
            if (after < length && text[after] == '=' && NameAt(text, length, position, name))
            {
                found = index;
                position = after;
                break;
            }
        }
        if (found < 0)
        {
            ++position;
            continue;
        }
        std::string value = ReadAttributeValue(text, length, position, true);
        switch (found)
        {
        // Colour, size and material also set their flags, so that PushOrPopFormat applies them to
        // the quad. The rectangle fields need none: missing ones keep the default 0, 0, 1, 1.
        case kMarkupColor: tag.color = ColorValue(value); tag.flags |= kMarkupFlagColor; break;
        case kMarkupSize: tag.size = SizeValue(value); tag.flags |= kMarkupFlagSize; break;
        case kMarkupMaterial: tag.material = ParseMarkupInteger(value); tag.flags |= kMarkupFlagMaterial; break;
        case kNameX: ParseMarkupFloat(value, tag.quad.x); break;
        case kNameY: ParseMarkupFloat(value, tag.quad.y); break;
        case kNameWidth: ParseMarkupFloat(value, tag.quad.width); break;
        case kNameHeight: ParseMarkupFloat(value, tag.quad.height); break;
        default: break; // "b", "i" and "quad" are accepted and ignored
        }
    }
    return position;
}

// Builds the record of the tag at position; returns the tag's last position.
int BuildTag(const uint16_t* text, int length, int position, const NameMatch& match, dynamic_array<MarkupTag>& tags)
{
    MarkupTag tag;
    tag.start = position;
    int end = match.end;
    bool hasValue = text[match.end] == '=';
    if (match.index == kMarkupQuad)
    {
        end = match.closing ? match.end : ReadQuadAttributes(text, length, match.end, tag);
        // Moves a closing quad tag, whose attributes are not read, on to its '>'.
        while (end < length && text[end] != '>')
            ++end;
        tag.flags |= kMarkupFlagQuad;
    }
    else if (hasValue && (match.index == kMarkupColor || match.index == kMarkupSize || match.index == kMarkupMaterial))
    {
        std::string value = ReadAttributeValue(text, length, end, false);
        if (match.index == kMarkupColor)
            tag.color = ColorValue(value);
        else if (match.index == kMarkupSize)
            tag.size = SizeValue(value);
        else
            tag.material = ParseMarkupInteger(value);
    }
    // Position 0 gives kMarkupFlagBold (1) and position 3 gives kMarkupFlagSize (8).
    if (match.index < kNameX)
        tag.flags |= 1u << match.index;
    // The quad attribute names taken as tag names carry only the closing mark, so such markup
    // never validates.
    if (match.closing || match.index >= kNameX)
        tag.flags |= kMarkupFlagClosing;
    // A tag left open by the text's end stays inside the text.
    end = std::min(end, length - 1);
    // Both ends are included: a bold tag at 0 with its '>' at 2 has length 3.
    tag.length = end - tag.start + 1;
    tags.push_back(tag);
    // The zero-length twin copies the flags, attribute bits included, so it matches its opener
    // exactly. A written closing quad tag finds no quad open, and the whole text then loses its
    // markup.
    if (match.index == kMarkupQuad)
    {
        MarkupTag closing = tag;
        closing.length = 0;
        closing.flags |= kMarkupFlagClosing;
        tags.push_back(closing);
    }
    return end;
}
}

bool ParseColorString(std::string_view text, ColorRGBA32& out)
{
    // Set first so that each failing return leaves white; digits gather in bytes and reach out
    // once all are valid.
    out = ColorRGBA32(255, 255, 255, 255);
    if (!text.empty() && text[0] == '#')
    {
        size_t size = text.size();
        if (size != 4 && size != 5 && size != 7 && size != 9)
            return false;
        uint8_t bytes[4] = {255, 255, 255, 255};
        // Short forms repeat each digit: "#F80" reads as FF, 88, 00, giving 255, 136, 0. Without
        // alpha digits the fourth byte stays 255.
        bool doubled = size <= 5;
        size_t channels = doubled ? size - 1 : (size - 1) / 2;
        for (size_t c = 0; c < channels; ++c)
        {
            int high = HexValue(text[1 + (doubled ? c : 2 * c)]);
            int low = doubled ? high : HexValue(text[2 + 2 * c]);
            if (high < 0 || low < 0)
                return false;
            bytes[c] = uint8_t(high * 16 + low);
        }
        out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    for (const NamedColor& named : kNamedColors)
    {
        if (named.name.size() != text.size())
            continue;
        bool equal = true;
        for (size_t k = 0; k < text.size() && equal; ++k)
            equal = LowerAscii(text[k]) == named.name[k];
        if (equal)
        {
            // Unpacks from the top byte down: orange, 0xFFA500FF, gives 255, 165, 0, 255.
            out = ColorRGBA32(uint8_t(named.rgba >> 24), uint8_t(named.rgba >> 16), uint8_t(named.rgba >> 8), uint8_t(named.rgba));
            return true;
        }
    }
    return false;
}

// Scanning resumes after a tag's last unit, so a '<' inside a value does not start another tag.
// Validation is all or nothing: one stray closing tag drops every record.
void ParseMarkup(const uint16_t* text, int length, dynamic_array<MarkupTag>& tags)
{
    tags.clear_dealloc();
    for (int position = 0; position < length;)
    {
        NameMatch match = MatchTagName(text, length, position);
        if (match.index < 0)
        {
            ++position;
            continue;
        }
        position = BuildTag(text, length, position, match, tags) + 1;
    }
    if (!MarkupIsBalanced(tags))
        tags.clear_dealloc();
}

// Keeps the flags of the open tags on a stack, and each closing record must equal the top apart
// from its closing bit. Bold, italic, closing bold fails because 1 meets 2. Values are not
// compared, and an empty list is balanced.
bool MarkupIsBalanced(const dynamic_array<MarkupTag>& tags)
{
    dynamic_array<uint32_t> open(kMemTempAlloc);
    for (const MarkupTag& tag : tags)
    {
        if ((tag.flags & kMarkupFlagClosing) == 0)
        {
            open.push_back(tag.flags);
            continue;
        }
        if (open.empty() || (tag.flags & ~uint32_t(kMarkupFlagClosing)) != open.back())
            return false;
        open.pop_back();
    }
    return open.empty();
}

// The stack must already hold the defaults, since a push copies its top. Popping therefore
// restores whatever was in force before the tag.
void PushOrPopFormat(dynamic_array<TextFormatState>& stack, const MarkupTag& tag)
{
    if ((tag.flags & kMarkupFlagClosing) != 0)
    {
        // The bottom entry holds the defaults and stays.
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    TextFormatState state = stack.back();
    // Style bits are added to those inherited, so italic inside bold gives 3, while colour, size
    // and material replace the inherited value.
    if ((tag.flags & kMarkupFlagBold) != 0)
    {
        state.style |= kMarkupFlagBold;
        if ((tag.flags & kMarkupFlagItalic) != 0)
            state.style |= kMarkupFlagItalic;
    }
    else if ((tag.flags & kMarkupFlagItalic) != 0)
        state.style |= kMarkupFlagItalic;
    if ((tag.flags & kMarkupFlagColor) != 0)
        state.color = tag.color;
    if ((tag.flags & kMarkupFlagSize) != 0)
        state.size = tag.size;
    if ((tag.flags & kMarkupFlagMaterial) != 0)
        state.material = tag.material;
    stack.push_back(state);
}
}
