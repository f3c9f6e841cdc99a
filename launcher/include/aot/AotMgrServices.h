// The services the launcher gives the asset package manager: the remote addresses built from the front
// configuration, the query for files shipped with the application, and a bundle reader that unscrambles
// bundle files (defined for completeness; no play mode installs it).
#pragma once

#include "aot/AotMgr.h"
#include "assets/Services.h"

namespace Aot {

class AotMgr::RemoteServices final : public Assets::AddressSource {
public:
    // defaultHostServer + "/" + fileName, as the front configuration holds it now; nothing trimmed.
    std::string MainAddress(const std::string& fileName) override;
    // fallbackHostServer + "/" + fileName, likewise.
    std::string FallbackAddress(const std::string& fileName) override;
};

class AotMgr::BuildinQueryServices final : public Assets::ShippedFileQuery {
public:
    // No file ships inside the application: always false.
    bool IsShipped(const std::string& packageName, const std::string& fileName, const std::string& fileCrc) override;
};

class AotMgr::DecryptionServices final : public Assets::BundleReader {
public:
    // Reads the whole file, unscrambles a copy of it and reads the bundle from a memory stream over that
    // copy (handed back in `stream`); the file is left as it is. Raises Runtime::IOError when the file
    // cannot be read.
    std::shared_ptr<Assets::Bundle> Open(const Assets::BundleFileInfo& file,
                                         std::shared_ptr<Runtime::Stream>& stream) override;
    std::shared_ptr<Assets::BundleRequest> OpenAsync(const Assets::BundleFileInfo& file,
                                                     std::shared_ptr<Runtime::Stream>& stream) override;
};

}  // namespace Aot
