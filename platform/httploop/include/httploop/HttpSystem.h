// The player's HTTP client, pumped once per frame in the update phase (before waiting tasks resume, so a
// request that finished this frame resumes its task in the same frame).
#pragma once

#include "engine/System.h"
#include "http/Client.h"

#include <memory>

namespace HttpLoop {

class HttpSystem final : public Engine::System {
public:
    HttpSystem();

    // Settings of the clients made from now on (a private CA to trust besides the system's store).
    static void SetClientSettings(Http::ClientSettings settings);
    // The current player's client, made on first use.
    static Http::Client& Client();

    void Update(const Engine::FrameTime& time) override;
    bool IsBusy() const override { return client_->ActiveCount() > 0; }

private:
    std::unique_ptr<Http::Client> client_;
};

}  // namespace HttpLoop
