/*
 * Builds the body and the content type of a form post, and encodes and decodes the escaped text
 * such bodies use. FormData collects its parts in four parallel lists, and get_data turns them
 * into URL-encoded pairs or, once containsFiles is set, into multipart sections split by the
 * boundary drawn in the constructor. GetContentType looks at the same flag and boundary, so
 * headers and body agree when both are taken after the last part is added. OrvanWebRequest::Post
 * joins the two into a request ready to send. FormTranscoder exposes the byte encoder that
 * get_data also uses.
 */
#include "Managed/Engine/WebRequestModule/FormData.h"

#include <random>
#include <string>

#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

namespace {

constexpr const char* kUpperHex = "0123456789ABCDEF";
constexpr const char* kLowerHex = "0123456789abcdef";
constexpr const char* kDataSpace = "%20";
// Holds the escape character % itself, so a literal percent sign becomes %25 and cannot be
// mistaken for the start of an escape.
constexpr const char* kUrlForbidden = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
// Besides the escape =, this holds _ because an underscore stands for a space in this form, and ?
// because it delimits the parts of an encoded word.
constexpr const char* kQPForbidden = "&;=?\"'%+_";
constexpr uint8_t kUrlEscape = '%';
constexpr uint8_t kQPEscape = '=';
constexpr const char* kTextFieldTypePrefix = "text/plain; charset=\"";
constexpr const char* kUtf8WebName = "utf-8";
constexpr const char* kMultipartTypePrefix = "multipart/form-data; boundary=\"";
constexpr const char* kUrlEncodedFormType = "application/x-www-form-urlencoded";
constexpr const char* kEncodedWordOpen = "=?";
constexpr const char* kEncodedWordClose = "?=";

using Bytes = System::Array<uint8_t>;

// A null array counts as empty. The string is built from pointer and length, so zero bytes inside
// the data are kept.
std::string FormBytes(Ref<Bytes> bytes)
{
    return bytes.Object() ? std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length())) : std::string();
}

// Empty text gives an array of length 0, not null. Post depends on telling the two apart.
Ref<Bytes> ToFormBytes(const std::string& text)
{
    Ref<Bytes> bytes = Bytes::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes->Data()[i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

// One encoder serves both forms; the caller supplies the escape, the space text, the forbidden set
// and the digits. With the URL settings "a b&" becomes "a%20b%26"; with the quoted-printable ones
// "a b=" becomes "a_b=3D".
std::string EncodeFormBytes(const std::string& bytes, uint8_t escape, const char* space, const char* forbidden, const char* hex)
{
    std::string out;
    for (const char c : bytes)
    {
        // Made unsigned first: where char is signed, a byte above 127 would be negative and would
        // index outside the digit table below.
        const uint8_t b = static_cast<uint8_t>(c);
        if (b == 32)
            out += space;
        else if (b > 32 && b < 127 && std::string_view(forbidden).find(static_cast<char>(b)) == std::string_view::npos)
            out += static_cast<char>(b);
        else
        {
            // The high four bits give the first digit and the low four the second: byte 38 is 2 *
            // 16 + 6, written as 26.
            out += static_cast<char>(escape);
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Marks a character that is no hexadecimal digit; Decode tests for a negative value.
    return -1;
}

// Control characters such as tab and line breaks fail as well as bytes above 126. Empty input
// passes.
bool IsSevenBitClean(const std::string& bytes)
{
    for (const char c : bytes)
        if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) > 126)
            return false;
    return true;
}

// A header word as it is when plain, else RFC 2047's Q form.
std::string HeaderWord(const std::string& text)
{
    // Text that already contains "=?" is encoded even when plain, because a reader could take it
    // for an encoded word. A line break fails the first test, so it goes into the header as =0A
    // and not as a new line.
    if (IsSevenBitClean(text) && text.find(kEncodedWordOpen) == std::string::npos)
        return text;
    return std::string(kEncodedWordOpen) + kUtf8WebName + "?Q?" + EncodeFormBytes(text, kQPEscape, "_", kQPForbidden, kUpperHex) +
        kEncodedWordClose;
}

}  // namespace

Ref<System::Array<uint8_t>> FormTranscoder::DataEncode(Ref<System::Array<uint8_t>> bytes)
{
    return ToFormBytes(EncodeFormBytes(FormBytes(bytes), kUrlEscape, kDataSpace, kUrlForbidden, kLowerHex));
}

Ref<System::String> FormTranscoder::QPEncode(Ref<System::String> text)
{
    // Null text is encoded as an empty string.
    return System::String::FromUtf8(EncodeFormBytes(text.Object() ? text->ToUtf8() : std::string(), kQPEscape, "_", kQPForbidden, kUpperHex));
}

Ref<System::Array<uint8_t>> FormTranscoder::Decode(Ref<System::Array<uint8_t>> bytes, uint8_t escape, Ref<System::Array<uint8_t>> space)
{
    const std::string in = FormBytes(bytes);
    const std::string spaceText = FormBytes(space);
    std::string out;
    for (size_t i = 0; i < in.size();)
    {
        // The space sequence is tried before the escape, since it may begin with the same byte, as
        // "%20" does. An empty sequence must be excluded: it would match at every position and
        // move i by 0, so the loop would never end.
        if (!spaceText.empty() && in.compare(i, spaceText.size(), spaceText) == 0)
        {
            out += ' ';
            // Decoded output is not scanned again, so with _ as the space and = as the escape,
            // "=5F" stays an underscore.
            i += spaceText.size();
        }
        else if (static_cast<uint8_t>(in[i]) == escape && i + 2 < in.size())
        {
            // Two more bytes are known to exist here; a cut-off escape at the end, such as "%4",
            // is copied as it stands. "%41" gives 4 * 16 + 1 = 65, the letter A.
            const int high = HexValue(static_cast<uint8_t>(in[i + 1]));
            const int low = HexValue(static_cast<uint8_t>(in[i + 2]));
            out += high < 0 || low < 0 ? '?' : static_cast<char>(high * 16 + low);
            // An invalid pair is consumed whole: "%zz" yields a single question mark.
            i += 3;
        }
        else
            out += in[i++];
    }
    return ToFormBytes(out);
}

bool FormTranscoder::SevenBitClean(Ref<System::Array<uint8_t>> bytes)
{
    return IsSevenBitClean(FormBytes(bytes));
}

void FormData::ctor()
{
    System::Object::ctor();
    fieldNames = zorbel::New<System::Collections::Generic::List<Ref<System::String>>>();
    fileNames = zorbel::New<System::Collections::Generic::List<Ref<System::String>>>();
    types = zorbel::New<System::Collections::Generic::List<Ref<System::String>>>();
    formData = zorbel::New<System::Collections::Generic::List<Ref<Bytes>>>();
    // One generator per thread, seeded on that thread's first form, so forms built on different
    // threads share no generator state.
    static thread_local std::mt19937 random{std::random_device{}()};
    // 62 equally likely values, one for each digit and each upper-case and lower-case letter.
    std::uniform_int_distribution<int> draw(48, 109);
    std::string text;
    for (int i = 0; i < 40; ++i)
    {
        const int r = draw(random);
        // Closes the gaps between the ASCII ranges: 48 to 57 stay digits, 58 to 83 move up by 7 to
        // A to Z, and 84 to 109 move up by 13 to a to z. For example, 83 becomes 90 (Z) and 84
        // becomes 97 (a).
        text += static_cast<char>(r < 58 ? r : r + 7 <= 90 ? r + 7 : r + 13);
    }
    boundary = ToFormBytes(text);
    containsFiles = false;
}

void FormData::AddField(Ref<System::String> fieldName, Ref<System::String> value)
{
    fieldNames->Add(fieldName);
    // The null keeps the four lists the same length, so one index names one part in all of them.
    // It also makes get_data leave out the filename.
    fileNames->Add(nullptr);
    formData->Add(ToFormBytes(value.Object() ? value->ToUtf8() : std::string()));
    types->Add(System::String::FromUtf8(std::string(kTextFieldTypePrefix) + kUtf8WebName + "\""));
}

void FormData::AddBinaryData(Ref<System::String> fieldName, Ref<System::Array<uint8_t>> contents, Ref<System::String> fileName,
    Ref<System::String> mimeType)
{
    // Nothing here sets this back, so a single binary part makes the whole form multipart,
    // including fields added earlier.
    containsFiles = true;
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents.Object() ? contents : Bytes::New(0));
    // A type must be stored, because get_data calls ToUtf8 on each entry without a null test.
    types->Add(mimeType.Object() ? mimeType : System::String::FromUtf8("application/octet-stream"));
}

Ref<System::String> FormData::GetContentType()
{
    // The answer changes once a binary part is added, so ask for it after the form is complete.
    if (containsFiles)
        return System::String::FromUtf8(kMultipartTypePrefix + FormBytes(boundary) + "\"");
    return System::String::FromUtf8(kUrlEncodedFormType);
}

Ref<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::String>>> FormData::get_headers()
{
    // A new dictionary on each call; a caller can add to it without changing the form.
    auto headers = zorbel::New<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::String>>>();
    headers->Add(System::String::FromUtf8("Content-Type"), GetContentType());
    return headers;
}

Ref<System::Array<uint8_t>> FormData::get_data()
{
    std::string body;
    const int32_t count = fieldNames->get_Count();
    if (!containsFiles)
    {
        // Name and value are escaped separately, so the & and = added here remain the only bare
        // ones: name "a b" with value "1&2" gives "a%20b=1%262". A form with no fields gives an
        // empty body.
        for (int32_t i = 0; i < count; ++i)
        {
            if (i != 0)
                body += "&";
            Ref<System::String> name = fieldNames->get_Item(i);
            body += EncodeFormBytes(name.Object() ? name->ToUtf8() : std::string(), kUrlEscape, kDataSpace, kUrlForbidden, kLowerHex);
            body += "=";
            body += EncodeFormBytes(FormBytes(formData->get_Item(i)), kUrlEscape, kDataSpace, kUrlForbidden, kLowerHex);
        }
        return ToFormBytes(body);
    }
    const std::string separator = FormBytes(boundary);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<System::String> name = fieldNames->get_Item(i);
        Ref<System::String> file = fileNames->get_Item(i);
        // A part is the boundary line, two header lines, an empty line, then the contents byte for
        // byte with no escaping. The line break after the contents belongs to the next boundary
        // line.
        body += "--" + separator + "\r\n";
        body += "Content-Type: " + types->get_Item(i)->ToUtf8() + "\r\n";
        body += "Content-disposition: form-data; name=\"" + HeaderWord(name.Object() ? name->ToUtf8() : std::string()) + "\"";
        if (file.Object())
            body += "; filename=\"" + HeaderWord(file->ToUtf8()) + "\"";
        body += "\r\n\r\n" + FormBytes(formData->get_Item(i)) + "\r\n";
    }
    // The two extra hyphens after the boundary mark the end of the last part.
    body += "--" + separator + "--\r\n";
    return ToFormBytes(body);
}

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Networking {

Ref<OrvanWebRequest> OrvanWebRequest::Post(Ref<System::String> url, Ref<OrvanEngine::FormData> form)
{
    Ref<OrvanWebRequest> request = zorbel::New<OrvanWebRequest>(url, System::String::FromUtf8("POST"));
    Ref<System::Array<uint8_t>> body = form->get_data();
    // UploadHandlerRaw raises an argument error for an array of length 0 but accepts null, so an
    // empty form passes null.
    request->set_uploadHandler(Ref<UploadHandler>(zorbel::New<UploadHandlerRaw>(body->get_Length() != 0 ? body : Ref<System::Array<uint8_t>>())));
    request->set_downloadHandler(Ref<DownloadHandler>(zorbel::New<DownloadHandlerBuffer>()));
    // For a multipart form the header carries the boundary used in the body fetched above, so both
    // must come from the same form object.
    form->get_headers()->ForEach([&](Ref<System::String> name, Ref<System::String> value) { request->SetRequestHeader(name, value); });
    return request;
}

}  // namespace Managed::OrvanEngine::Networking

namespace Managed::OrvanEngine {

ZORBEL_CLASS_BEGIN(FormTranscoder, "OrvanEngine", "FormTranscoder", OrvanWebRequestModuleImage)
    ZORBEL_METHOD(DataEncode, zorbel::kPublic)
    ZORBEL_METHOD(QPEncode, zorbel::kPublic)
    ZORBEL_METHOD(Decode, zorbel::kPublic)
    ZORBEL_METHOD(SevenBitClean, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FormData, "OrvanEngine", "FormData", OrvanWebRequestModuleImage)
    ZORBEL_FIELD(fieldNames, zorbel::kPrivate)
    ZORBEL_FIELD(fileNames, zorbel::kPrivate)
    ZORBEL_FIELD(types, zorbel::kPrivate)
    ZORBEL_FIELD(formData, zorbel::kPrivate)
    ZORBEL_FIELD(boundary, zorbel::kPrivate)
    ZORBEL_FIELD(containsFiles, zorbel::kPrivate)
    ZORBEL_METHOD(AddField, zorbel::kPublic)
    ZORBEL_METHOD(AddBinaryData, zorbel::kPublic)
    ZORBEL_METHOD(GetContentType, zorbel::kPublic)
    ZORBEL_METHOD(get_headers, zorbel::kPublic)
    ZORBEL_METHOD(get_data, zorbel::kPublic)
ZORBEL_CLASS_END()

void AddFormClassesToImage(zorbel::ImageBuilder& b)
{
    // These types belong to the image defined in Networking.cpp, whose registration function calls
    // this one.
    b.Add<FormTranscoder>();
    b.Add<FormData>();
}

}  // namespace Managed::OrvanEngine
