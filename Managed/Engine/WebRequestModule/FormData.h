// Bodies for form posts: fields as URL-encoded text, or multipart/form-data once a file is added, and the
// byte-level transcoder both use.
#pragma once
#include "Managed/Engine/WebRequestModule/Networking.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class FormTranscoder final : public System::Object {
    ZORBEL_CLASS(FormTranscoder, System::Object)
    // Space as the data-space text ("%20"), bytes outside 32..126 and the URL's forbidden bytes as % and two
    // lower-case hexadecimal digits.
    static Ref<System::Array<uint8_t>> DataEncode(Ref<System::Array<uint8_t>> bytes);
    // Space as "_", other bytes outside 32..126 and the quoted-printable forbidden bytes as = and two
    // upper-case hexadecimal digits.
    static Ref<System::String> QPEncode(Ref<System::String> text);
    // The space sequence back to 32, escape and two hexadecimal digits to that byte (63 for an invalid pair).
    static Ref<System::Array<uint8_t>> Decode(Ref<System::Array<uint8_t>> bytes, uint8_t escape, Ref<System::Array<uint8_t>> space);
    // Every byte in 32..126.
    static bool SevenBitClean(Ref<System::Array<uint8_t>> bytes);
};

class FormData final : public System::Object {
    ZORBEL_CLASS(FormData, System::Object)
    Ref<System::Collections::Generic::List<Ref<System::String>>> fieldNames;
    Ref<System::Collections::Generic::List<Ref<System::String>>> fileNames;
    Ref<System::Collections::Generic::List<Ref<System::String>>> types;
    Ref<System::Collections::Generic::List<Ref<System::Array<uint8_t>>>> formData;
    Ref<System::Array<uint8_t>> boundary;
    bool containsFiles;

    // A boundary of 40 random digits and ASCII letters.
    void ctor();
    // The value as UTF-8 with its "text/plain" type.
    void AddField(Ref<System::String> fieldName, Ref<System::String> value);
    // A file part: the form becomes multipart.
    void AddBinaryData(Ref<System::String> fieldName, Ref<System::Array<uint8_t>> contents, Ref<System::String> fileName,
        Ref<System::String> mimeType);
    // The one "Content-Type" header of the body.
    Ref<System::String> GetContentType();
    // The headers a request of this body needs: the "Content-Type" above.
    Ref<System::Collections::Generic::Dictionary<Ref<System::String>, Ref<System::String>>> get_headers();
    Ref<System::Array<uint8_t>> get_data();
};

}  // namespace Managed::OrvanEngine
