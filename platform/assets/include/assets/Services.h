// What a package asks of the application that runs it: where its remote files are, which files the
// application ships, and (optionally) how a bundle file is read.
#pragma once

#include "assets/Bundle.h"
#include "runtime/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Assets {

// The two addresses of a remote file of the package (the version file, a manifest, a bundle).
class AddressSource {
public:
    virtual ~AddressSource() = default;
    virtual std::string MainAddress(const std::string& fileName) = 0;
    // Tried when the main address fails.
    virtual std::string FallbackAddress(const std::string& fileName) = 0;
};

// Whether a file ships inside the application, so that it need not be downloaded.
class ShippedFileQuery {
public:
    virtual ~ShippedFileQuery() = default;
    virtual bool IsShipped(const std::string& packageName, const std::string& fileName, const std::string& fileCrc) = 0;
};

// The file a package wants a bundle read from.
struct BundleFileInfo {
    std::string bundleName;
    std::string filePath;
    std::uint32_t fileCrc = 0;
};

// Reads bundle files in place of the package's own means; the package keeps `stream` (set by the reader)
// for as long as the bundle reads from it.
class BundleReader {
public:
    virtual ~BundleReader() = default;
    virtual std::shared_ptr<Bundle> Open(const BundleFileInfo& file, std::shared_ptr<Runtime::Stream>& stream) = 0;
    virtual std::shared_ptr<BundleRequest> OpenAsync(const BundleFileInfo& file,
                                                     std::shared_ptr<Runtime::Stream>& stream) = 0;
};

}  // namespace Assets
