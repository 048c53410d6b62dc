// The one entry through which UI components ask for layout. With no layout components in the build a request
// finds no layout root to rebuild, so it does nothing; the layout rebuild installs its handler here.
#pragma once
#include "Managed/Engine/CoreModule/RectTransform.h"

namespace Managed::OrvanEngine::UI {

struct LayoutRebuildHook {
    using Handler = void (*)(zorbel::Ref<RectTransform> rect);
    static inline Handler handler = nullptr;
    static void MarkForRebuild(zorbel::Ref<RectTransform> rect) {
        if (handler != nullptr) handler(rect);
    }
};

}  // namespace Managed::OrvanEngine::UI
