// Scale tweens of rectangle transforms. A tween runs in the update phase of the current player, ends
// with its target: a destroyed object is never written to, and its tween's completion never runs. A
// completion callback belongs to the owner that registered it (a component): once the owner's lifetime
// has ended the callback is dropped without being called, even while the target lives on.
#pragma once

#include "engine/RectTransform.h"
#include "engine/System.h"
#include "tasks/Lifetime.h"
#include "tween/Easing.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tween {

class ScaleTween;
ScaleTween& ScaleFrom(Engine::RectTransform& transform, Engine::Vector3 to, Engine::Vector3 from, double seconds);

class ScaleTween {
public:
    // Runs `callback` once, when the tween reaches its end value, if `owner` (the lifetime of the
    // component that registers it) has not ended by then.
    ScaleTween& OnComplete(const Tasks::Lifetime& owner, std::function<void()> callback) {
        owner_ = owner.Token();
        onComplete_ = std::move(callback);
        return *this;
    }

private:
    friend class TweenRunner;
    friend ScaleTween& ScaleFrom(Engine::RectTransform&, Engine::Vector3, Engine::Vector3, double);
    std::weak_ptr<Engine::SceneObject> target_;
    Engine::Vector3 from_, to_;
    double duration_ = 0, elapsed_ = 0;
    std::weak_ptr<const void> owner_;
    std::function<void()> onComplete_;
};

// The player system that advances every running tween by the frame's scaled time.
class TweenRunner final : public Engine::System {
public:
    void Update(const Engine::FrameTime& time) override;
    bool IsBusy() const override { return !running_.empty(); }
    std::shared_ptr<ScaleTween> Add(std::shared_ptr<ScaleTween> tween);
    std::size_t RunningCount() const { return running_.size(); }

    static TweenRunner& Current();

private:
    std::vector<std::shared_ptr<ScaleTween>> running_;
};

// A "from" tween: sets the transform's scale to `from` at once (absolute), then tweens it to `to`
// over `seconds`. The transform's object must be owned by a scene.
ScaleTween& ScaleFrom(Engine::RectTransform& transform, Engine::Vector3 to, Engine::Vector3 from,
                      double seconds);

}  // namespace Tween
