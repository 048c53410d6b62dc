/*
 * Provides four script filters that rewrite the sample array in place and registers them as
 * classes of the scripts image. Calls() is shared by the whole process and filled by HalvingFilter
 * alone, so a test has to clear it before counting.
 */
#include "Tests/Runtime/Mono/AudioFilterScripts.h"

#include "Tests/Runtime/Mono/TestScripts.h"
#include "Zorbel/Exception.h"

namespace AudioFilterScripts {

using TestScripts::ScriptsImage;

std::vector<FilterCall>& Calls() {
    static std::vector<FilterCall> calls;
    return calls;
}

void HalvingFilter::OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels) {
    // The array's address is kept for comparison only. Growing the vector can allocate, so
    // allocation counts need QuietHalvingFilter instead.
    Calls().push_back({data->Length(), channels, data.Object()});
    for (float& sample : *data) sample *= 0.5f;
}

void ThrowingFilter::OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t) {
    // Halves before raising, so the array already holds changed samples when the exception leaves;
    // a caller that copied them out would be noticed.
    for (float& sample : *data) sample *= 0.5f;
    zorbel::RaiseInvalidOperation("the filter failed");
}

void QuarterFilter::OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t) {
    // Ignores the input, so there is sound even where silence comes in.
    for (float& sample : *data) sample = 0.25f;
}

void QuietHalvingFilter::OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t) {
    for (float& sample : *data) sample *= 0.5f;
}

ZORBEL_CLASS_BEGIN(HalvingFilter, "Tests", "HalvingFilter", ScriptsImage)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(ThrowingFilter, "Tests", "ThrowingFilter", ScriptsImage)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(QuarterFilter, "Tests", "QuarterFilter", ScriptsImage)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(QuietHalvingFilter, "Tests", "QuietHalvingFilter", ScriptsImage)
    ZORBEL_METHOD(OnAudioFilterRead, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillAudioFilterScripts(zorbel::ImageBuilder& b) {
    b.Add<HalvingFilter>();
    b.Add<ThrowingFilter>();
    b.Add<QuarterFilter>();
    b.Add<QuietHalvingFilter>();
}

}  // namespace AudioFilterScripts
