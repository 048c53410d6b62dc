#pragma once
// The hidden "InternalIdentityTransform" game object's Transform, drawn with by statically batched
// renderers whose batch root is not loaded. Made when first needed rather than at start-up, so a
// player without such renderers holds no extra game object; forgotten at the classes' clean-up
// (the object itself goes with every other object). Main thread only.
class Transform;

// The existing one, or a new one; null only when it cannot be made.
Transform* CreateRendererIdentityTransform();
Transform* GetRendererIdentityTransform();
void ForgetRendererIdentityTransform();
