/*
 * Builds the open generic definitions of EventAction on first use and puts them in the image
 * beside the plain form.
 */
#include "Managed/Engine/CoreModule/EventActions.h"

namespace Managed::OrvanEngine::Events {

const zorbel::Class& EventActionDefinition(int arity)
{
    // Made once and kept for the whole run, so instances with equally many arguments share one
    // definition.
    static const zorbel::Class* const definitions[] = {
        zorbel::MakeGenericDefinition("OrvanEngine.Events", "EventAction`1", &CoreModuleImage, &System::MulticastDelegate::StaticClass()),
        zorbel::MakeGenericDefinition("OrvanEngine.Events", "EventAction`2", &CoreModuleImage, &System::MulticastDelegate::StaticClass()),
        zorbel::MakeGenericDefinition("OrvanEngine.Events", "EventAction`3", &CoreModuleImage, &System::MulticastDelegate::StaticClass()),
        zorbel::MakeGenericDefinition("OrvanEngine.Events", "EventAction`4", &CoreModuleImage, &System::MulticastDelegate::StaticClass()),
    };
    // Arity 1 reads slot 0 and arity 4 slot 3; arity 0 has no definition here.
    return *definitions[arity - 1];
}

void RegisterEventActions(zorbel::ImageBuilder& b)
{
    b.Add<EventAction<>>();
    for (int arity = 1; arity <= 4; ++arity)
        b.image.classes.push_back(&EventActionDefinition(arity));
}

}  // namespace Managed::OrvanEngine::Events
