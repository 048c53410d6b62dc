// Script filters for the audio filter tests, in "TestScripts.dll": one halving every sample and keeping what it
// was handed, one that halves and then throws, one writing 0.25 everywhere, and one halving without keeping
// anything.
#pragma once
#include <cstdint>
#include <vector>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace AudioFilterScripts {

void FillAudioFilterScripts(zorbel::ImageBuilder& b);

struct FilterCall
{
    int32_t length;
    int32_t channels;
    const void* array;
};
std::vector<FilterCall>& Calls();

class HalvingFilter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(HalvingFilter, Managed::OrvanEngine::MonoBehaviour)
    void OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels);
};

class ThrowingFilter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ThrowingFilter, Managed::OrvanEngine::MonoBehaviour)
    void OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels);
};

class QuarterFilter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(QuarterFilter, Managed::OrvanEngine::MonoBehaviour)
    void OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels);
};

class QuietHalvingFilter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(QuietHalvingFilter, Managed::OrvanEngine::MonoBehaviour)
    void OnAudioFilterRead(zorbel::Ref<Managed::System::Array<float>> data, int32_t channels);
};

}  // namespace AudioFilterScripts
