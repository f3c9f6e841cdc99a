#include "tween/Tweens.h"

#include "engine/Player.h"
#include "engine/SceneObject.h"

#include <stdexcept>

namespace Tween {

TweenRunner& TweenRunner::Current() { return Engine::Player::Current().GetSystem<TweenRunner>(); }

std::shared_ptr<ScaleTween> TweenRunner::Add(std::shared_ptr<ScaleTween> tween) {
    running_.push_back(tween);
    return tween;
}

void TweenRunner::Update(const Engine::FrameTime& time) {
    // Completions may start tweens: run over a snapshot and keep what is still going.
    auto running = std::move(running_);
    running_.clear();
    std::vector<std::shared_ptr<ScaleTween>> finished;
    for (auto& tween : running) {
        // A callback whose owner has gone releases what it holds at once.
        if (tween->onComplete_ && tween->owner_.expired()) tween->onComplete_ = nullptr;
        auto target = tween->target_.lock();
        if (!target || target->IsDestroyed()) continue;
        tween->elapsed_ += time.deltaTime;
        float t = tween->duration_ <= 0 ? 1.0f : static_cast<float>(tween->elapsed_ / tween->duration_);
        target->Transform().localScale = Engine::Lerp(tween->from_, tween->to_, Evaluate(DefaultEase, t));
        if (t >= 1.0f) {
            finished.push_back(tween);
        } else {
            running_.push_back(tween);
        }
    }
    for (auto& tween : finished) {
        // An earlier completion of this pass may have ended the owner.
        auto callback = std::move(tween->onComplete_);
        if (callback && !tween->owner_.expired()) callback();
    }
}

ScaleTween& ScaleFrom(Engine::RectTransform& transform, Engine::Vector3 to, Engine::Vector3 from,
                      double seconds) {
    auto tween = std::make_shared<ScaleTween>();
    tween->target_ = transform.Owner().weak_from_this();
    if (tween->target_.expired()) throw std::invalid_argument("a tween target must belong to a scene");
    tween->from_ = from;
    tween->to_ = to;
    tween->duration_ = seconds;
    transform.localScale = from;
    return *TweenRunner::Current().Add(std::move(tween));
}

}  // namespace Tween
