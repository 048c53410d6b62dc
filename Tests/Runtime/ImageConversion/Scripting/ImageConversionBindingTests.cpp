// The managed ImageConversion class over real native textures, through the engine's internal
// calls. A process of its own: the scripting runtime starts once, with these bindings in its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/ImageConversionModule/ImageConversion.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageWriters.h"
#include "Runtime/ImageConversion/ImageConversionBindings.h"
#include "Runtime/ImageConversion/TextureEncoding.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace
{
using Bytes = std::vector<uint8_t>;
using Managed::OrvanEngine::ImageConversion;
using ManagedTexture = Managed::OrvanEngine::Texture2D;
using ManagedBytes = zorbel::Ref<Managed::System::Array<uint8_t>>;

// Starts the process-wide systems before the first test. The bindings are registered ahead of
// StartScriptingRuntime, since the runtime starts only once and works with what is registered by
// then.
class ScriptingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        RegisterImageConversionBindings();
        const char* argv[] = {"TestsImageConversionScripting"};
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
};
// A static initializer hands the environment to GoogleTest before the tests run. GoogleTest owns
// the object and deletes it, so nothing here may delete it.
[[maybe_unused]] testing::Environment* const gScriptingEnvironment = testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

// Output callback for WriteJPEG, where output is the Bytes passed beside it. It appends, so a file
// delivered in several pieces comes out whole.
void AppendBytes(void* output, const uint8_t* bytes, size_t count) { static_cast<Bytes*>(output)->insert(static_cast<Bytes*>(output)->end(), bytes, bytes + count); }

Bytes ToBytes(ManagedBytes array)
{
    return Bytes(array->begin(), array->end());
}

ManagedBytes ToManaged(const Bytes& bytes)
{
    ManagedBytes array = Managed::System::Array<uint8_t>::New(int32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

// The managed exception a call raises, or null.
template<class F>
zorbel::Object* Raised(F call)
{
    // Only ManagedException is caught. Any other C++ exception passes through to GoogleTest and
    // fails the test there.
    try
    {
        call();
    }
    catch (const zorbel::ManagedException& e)
    {
        return e.Get();
    }
    return nullptr;
}

class ImageConversionBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Passing byte arrays to managed code depends on the common classes filled in here. The
        // last test deletes this object to show what happens without them.
        m_Mono = CreateObject<MonoManager>(kMemScriptManager);
        FillCommonScriptingClasses(m_Mono->GetCommonClasses());
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        // The caps are global to the process, so the old value is kept for TearDown.
        m_SavedNpot = GetGraphicsCaps().npotSupport;
        GetGraphicsCaps().npotSupport = 2;
        texture = CreateObject<Texture2D>();
        texture->SetName("Checker");
        ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGB24, 0, 1));
        ImageReference image;
        ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
        // A row is 8 RGB24 texels, or 24 bytes. Values wrap at 256: the last byte of the last row
        // is 23 * 11 + 7 * 31 = 470, stored as 214.
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 24; ++x)
                image.Row(y)[x] = uint8_t(x * 11 + y * 31);
        wrapper = zorbel::Allocate<ManagedTexture>();
        // Ties the managed object to the native texture, so a call made on wrapper acts on texture
        // and the tests can check either side.
        AttachManagedWrapper(reinterpret_cast<ScriptingObjectRef>(wrapper.Get()), texture);
    }
    void TearDown() override
    {
        // The texture goes while the recording device is still installed; the previous device
        // returns last. m_Mono is null if a test has already deleted it.
        DeleteObject(texture);
        if (m_Mono != nullptr)
            DeleteObject(m_Mono);
        GetGraphicsCaps().npotSupport = m_SavedNpot;
        SetGfxDeviceInstance(m_Previous);
    }
    // Reference bytes for the managed encoder: the same pixels go straight to the JPEG writer,
    // with quality passed on unchanged.
    Bytes RawJpeg(int32_t quality)
    {
        ImageReference image;
        texture->GetWritableImage(image, 0, 0);
        Bytes out;
        WriteJPEG(image.data, image.width, image.height, image.rowBytes, quality, &out, AppendBytes);
        return out;
    }

    orvan::test::RecordingGfxDevice device;
    Texture2D* texture = nullptr;
    zorbel::Ref<ManagedTexture> wrapper;

    MonoManager* m_Mono = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
    int32_t m_SavedNpot = 0;
};
}

TEST_F(ImageConversionBindingTest, EncodeToJPGClampsQualityAndDefaultsTo75)
{
    // Out-of-range qualities are clamped before they reach the writer: -5 acts as 0 and 250 as
    // 100.
    EXPECT_EQ(ToBytes(ImageConversion::EncodeToJPG(wrapper, -5)), RawJpeg(0));
    // The writer itself gives the same file for 0 and 1, so a lower limit of 0 costs nothing
    // against the library's minimum of 1.
    EXPECT_EQ(RawJpeg(0), RawJpeg(1));
    EXPECT_EQ(ToBytes(ImageConversion::EncodeToJPG(wrapper, 250)), RawJpeg(100));
    EXPECT_EQ(ToBytes(ImageConversion::EncodeToJPG(wrapper)), RawJpeg(75));
    // A null texture yields a null array here, whereas LoadImage raises an exception for one.
    EXPECT_EQ(ImageConversion::EncodeToJPG(nullptr, 75).Get(), nullptr);
}

TEST_F(ImageConversionBindingTest, LoadImageAndItsRefusals)
{
    zorbel::Object* nullTexture = Raised([] { ImageConversion::LoadImage(nullptr, ToManaged({1, 2, 3})); });
    ASSERT_NE(nullTexture, nullptr);
    EXPECT_TRUE(zorbel::IsInstanceOf(nullTexture, &Managed::System::ArgumentNullException::StaticClass()));
    // ArgumentNullException derives from ArgumentException, which holds the parameter name, hence
    // the cast to the base.
    EXPECT_EQ(static_cast<Managed::System::ArgumentException*>(nullTexture)->get_ParamName()->ToUtf8(), "tex");

    // A null array loads as no bytes: the error image.
    EXPECT_TRUE(ImageConversion::LoadImage(wrapper, nullptr));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);

    // A JPEG the texture itself made, loaded non-readable: encoding again raises the readability exception.
    const Bytes jpeg = ToBytes(ImageConversion::EncodeToJPG(wrapper, 90));
    // The last argument asks for a non-readable texture, which then drops script access to its
    // pixels.
    ASSERT_TRUE(ImageConversion::LoadImage(wrapper, ToManaged(jpeg), true));
    EXPECT_FALSE(texture->IsReadable());
    zorbel::Object* unreadable = Raised([this] { ImageConversion::EncodeToJPG(wrapper, 75); });
    ASSERT_NE(unreadable, nullptr);
    EXPECT_TRUE(zorbel::IsInstanceOf(unreadable, &Managed::System::ArgumentException::StaticClass()));
    // 'Checker' is the name SetUp gave the native texture, so the message is built from the native
    // object and not from the wrapper.
    EXPECT_EQ(static_cast<Managed::System::Exception*>(unreadable)->_message->ToUtf8(),
              "Texture 'Checker' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
              "the Texture Import Settings.");
}

TEST_F(ImageConversionBindingTest, WithoutAByteClassTheBytesCannotBeUnmarshalled)
{
    // Removes the common scripting classes the fixture filled in. Clearing the pointer keeps
    // TearDown from deleting the object a second time.
    DeleteObject(m_Mono);
    m_Mono = nullptr;
    zorbel::Object* raised = Raised([this] { ImageConversion::EncodeToJPG(wrapper, 75); });
    ASSERT_NE(raised, nullptr);
    EXPECT_TRUE(zorbel::IsInstanceOf(raised, &Managed::System::ArgumentException::StaticClass()));
    EXPECT_EQ(static_cast<Managed::System::Exception*>(raised)->_message->ToUtf8(), "Cannot unmarshal. No scripting class type for element!");
}
