#pragma once
// The project's named input axes, which turn keys, mouse movement and joystick values into
// smoothed values. Loaded with the global managers. The per-frame key, mouse and joystick state
// belongs to the input update.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"

struct InputAxis
{
    InputAxis();
    explicit InputAxis(const char* name);

    void SetName(const char* name);
    const core::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer);
    static const char* GetTypeString() { return "InputAxis"; }

    core::string m_Name;
    uint32_t m_NameHash = 0;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = 0;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
};

// 32-bit FNV-1a of the name's bytes.
uint32_t InputAxisNameHash(const core::string& name);

class InputManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(InputManager)
public:
    InputManager(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // The default axes.
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }
    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }

private:
    void MakeDefaultAxes();
    // The two "Submit" axes and "Cancel"; also the upgrade of data from before they existed.
    void AddSubmitAndCancelAxes();

    dynamic_array<InputAxis> m_Axes;
};

InputManager* GetInputManagerPtr();
