/*
 * Describes small settings records to a generic transfer object: one Transfer template per record
 * names the fields and hands over references, so the same code can serve different kinds of
 * transfer. The sequence of calls fixes the order of the stored fields, and the Align calls mark
 * where padding goes after narrow fields. GetTypeString gives the stored type name, which may
 * differ from the C++ name. VRSettings nests the device records and does the padding that some of
 * them leave to it.
 */
#pragma once
// The nested records of the player settings' stored form.
#include <cstdint>

#include "Runtime/Math/Rect.h"

// A rectangle stored as "Rectf": "x", "y", "width", "height".
struct StoredRect
{
    // Starts as the unit rectangle: origin 0, 0 and size 1 by 1.
    Rectf rect{0, 0, 1, 1};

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

struct AspectRatios
{
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
    bool others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // The stored names are the ratios themselves, such as "4:3" for ratio4x3, so renaming a
        // member leaves stored data readable while changing a string does not.
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
        // One Align after the five flags is enough, as nothing wider than a flag comes between
        // them.
        transfer.Align();
    }
};

// Has no fields, yet is still transferred so that "none" keeps its place in the stored VRSettings.
struct VRDeviceNone
{
    static const char* GetTypeString() { return "DeviceNone"; }
    template<class TTransfer>
    void Transfer(TTransfer&)
    {
    }
};

struct VRCardboardSettings
{
    int32_t depthFormat = 0;
    bool enableTransitionView = false;

    // VRDaydreamSettings returns the same type name; only the field names "cardboard" and
    // "daydream" tell the two records apart.
    static const char* GetTypeString() { return "Google"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        transfer.Align();
        // The record ends on a flag without an Align; VRSettings aligns right after it.
        transfer.Transfer(enableTransitionView, "enableTransitionView");
    }
};

struct VRDaydreamSettings
{
    int32_t depthFormat = 0;
    bool useSustainedPerformanceMode = false;
    bool enableVideoLayer = false;
    bool useProtectedVideoMemory = false;
    int32_t minimumSupportedHeadTracking = 0;
    int32_t maximumSupportedHeadTracking = 1;

    static const char* GetTypeString() { return "Google"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
        transfer.Transfer(enableVideoLayer, "enableVideoLayer");
        transfer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory");
        // Pads after the three flags so that the integers that follow start on an aligned offset.
        transfer.Align();
        transfer.Transfer(minimumSupportedHeadTracking, "minimumSupportedHeadTracking");
        transfer.Transfer(maximumSupportedHeadTracking, "maximumSupportedHeadTracking");
    }
};

struct VRHoloLensSettings
{
    int32_t depthFormat = 1;
    bool depthBufferSharingEnabled = false;

    static const char* GetTypeString() { return "HoloLens"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        // As in VRCardboardSettings, the padding after this last flag comes from VRSettings.
        transfer.Transfer(depthBufferSharingEnabled, "depthBufferSharingEnabled");
    }
};

struct VROculusSettings
{
    bool sharedDepthBuffer = true;
    bool dashSupport = true;

    static const char* GetTypeString() { return "Oculus"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(sharedDepthBuffer, "sharedDepthBuffer");
        transfer.Transfer(dashSupport, "dashSupport");
        transfer.Align();
    }
};

struct VRSettings
{
    VRDeviceNone none;
    VRCardboardSettings cardboard;
    VRDaydreamSettings daydream;
    VRHoloLensSettings hololens;
    VROculusSettings oculus;
    bool enable360StereoCapture = false;

    static const char* GetTypeString() { return "VRSettings"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(none, "none");
        // An Align follows each field here, whether or not the nested record has already aligned
        // itself, so the next record's start does not depend on how the previous one ends.
        transfer.Align();
        transfer.Transfer(cardboard, "cardboard");
        transfer.Align();
        transfer.Transfer(daydream, "daydream");
        transfer.Align();
        transfer.Transfer(hololens, "hololens");
        transfer.Align();
        transfer.Transfer(oculus, "oculus");
        transfer.Align();
        transfer.Transfer(enable360StereoCapture, "enable360StereoCapture");
        transfer.Align();
    }
};
