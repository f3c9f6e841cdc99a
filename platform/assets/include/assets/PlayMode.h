// How the asset package manager finds its files.
#pragma once

namespace Assets {

enum class PlayMode {
    EditorSimulate = 0,  // the editor's simulated build, no bundles
    Offline = 1,         // everything shipped inside the application
    Host = 2,            // remote servers, with a local cache
    Web = 3,             // a web player: remote servers, no file cache
};

}  // namespace Assets
