// The player's HTTP client, whose finished transfers are handed to the loop once per frame in the update
// phase (before waiting tasks resume, so a request that finished this frame resumes its task in the same
// frame). The client and its settings belong to the player: a new player starts with a new client and
// default settings.
#pragma once

#include "engine/System.h"
#include "http/Client.h"

#include <memory>

namespace HttpLoop {

class HttpSystem final : public Engine::System {
public:
    // Settings of the current player's client (a private CA to trust besides the system's store). A client
    // made before is replaced, and its unfinished requests end as aborted.
    static void SetClientSettings(Http::ClientSettings settings);
    // The current player's client, made on first use.
    static Http::Client& Client();

    void Update(const Engine::FrameTime& time) override;
    bool IsBusy() const override { return client_ && client_->ActiveCount() > 0; }

private:
    Http::ClientSettings settings_;
    std::unique_ptr<Http::Client> client_;
};

}  // namespace HttpLoop
