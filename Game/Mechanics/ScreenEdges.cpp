/*
 * Sizes a box collider from the main camera's orthographic view, and steps or resets the global
 * time scale. Start stores the camera whose position the box's object is moved to, so it has to
 * run before the first fit. The speed control keeps no state: it reads the current time scale and
 * writes the next.
 */
#include "Game/Mechanics/ScreenEdges.h"

#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::BoxCollider2D;
using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Screen;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector2;

void ScreenEdgeColliders::Start() { viewCamera = Camera::get_main(); }

void ScreenEdgeColliders::FitToView() {
    const float s = Camera::get_main()->get_orthographicSize();
    const int32_t h = Screen::get_height();
    const int32_t w = Screen::get_width();
    const float height = s + s;
    // The orthographic size is half the view's height. A size of 5 on a 1920 by 1080 screen gives
    // a height of 10, a width of about 17.8 and an offset of about 3.6 to the right.
    const float width = height / static_cast<float>(h) * static_cast<float>(w);
    Ref<BoxCollider2D> box = GetComponent<BoxCollider2D>();
    box->set_size(Vector2{width, height});
    box->set_offset(Vector2{OffsetFraction * width, 0.0f});
    get_transform()->set_position(viewCamera->get_transform()->get_position());
}

void GameSpeedControl::StepSpeed() {
    if (!GameSettings::IsVariantA()) return;
    const float t = Time::get_timeScale();
    // From 1 the steps go to 3, then 5, then back to 1, because 5 + 2 is not below 6.
    Time::set_timeScale(t + 2.0f < 6.0f ? t + 2.0f : 1.0f);
}

void GameSpeedControl::ResetSpeed() { Time::set_timeScale(1.0f); }

ZORBEL_CLASS_BEGIN(ScreenEdgeColliders, "", "ScreenEdgeColliders", GameImage)
    ZORBEL_FIELD(viewCamera, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
    ZORBEL_METHOD(FitToView, zorbel::kPublic)
    ZORBEL_METHOD(Refit, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GameSpeedControl, "", "GameSpeedControl", GameImage)
    ZORBEL_METHOD(StepSpeed, zorbel::kPublic)
    ZORBEL_METHOD(OnSpeedButton, zorbel::kPublic)
    ZORBEL_METHOD(ResetSpeed, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelStarted, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelEnded, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelRestarted, zorbel::kPublic)
    ZORBEL_METHOD(OnMenuOpened, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterScreenEdges(zorbel::ImageBuilder& b) {
    b.Add<ScreenEdgeColliders>();
    b.Add<GameSpeedControl>();
}

}  // namespace Game
