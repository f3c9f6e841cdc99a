#include "assets/Bundle.h"

#include "engine/Workers.h"
#include "runtime/Errors.h"

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Assets {
namespace Detail {

struct Archive {
    zip_t* zip = nullptr;
    std::shared_ptr<Runtime::Stream> stream;  // the bytes the archive reads, when it reads a stream
    std::string origin;
    mutable std::mutex mutex;  // libzip reads one entry at a time per archive

    ~Archive() {
        if (zip != nullptr) zip_discard(zip);
    }
};

namespace {

std::unique_ptr<Archive> Open(zip_source_t* source, std::unique_ptr<Archive> archive) {
    zip_error_t error;
    zip_error_init(&error);
    archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive->zip == nullptr) {
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Runtime::FormatError("bundle " + archive->origin + " is not a zip archive: " + why);
    }
    zip_error_fini(&error);
    return archive;
}

}  // namespace
}  // namespace Detail

Bundle::Bundle(std::unique_ptr<Detail::Archive> archive) : archive_(std::move(archive)) {}
Bundle::~Bundle() = default;

std::shared_ptr<Bundle> Bundle::FromFile(const std::filesystem::path& file) {
    auto archive = std::make_unique<Detail::Archive>();
    archive->origin = file.string();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
    if (source == nullptr) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Runtime::IOError("cannot read the bundle " + file.string() + ": " + why);
    }
    zip_error_fini(&error);
    if (FILE* probe = std::fopen(file.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        zip_source_free(source);
        throw Runtime::IOError("cannot read the bundle " + file.string() + ": " + std::strerror(errno));
    }
    return std::shared_ptr<Bundle>(new Bundle(Detail::Open(source, std::move(archive))));
}

std::shared_ptr<Bundle> Bundle::FromStream(std::shared_ptr<Runtime::Stream> stream) {
    if (!stream) throw Runtime::ArgumentError("a bundle needs a stream to read");
    auto archive = std::make_unique<Detail::Archive>();
    archive->origin = "from a stream";
    archive->stream = std::move(stream);
    // libzip reads the archive from one buffer of the stream's bytes: a function source over the stream
    // was not freed with its archive (the leak checker showed it), a buffer source is. The bundle still
    // keeps the stream.
    Runtime::Stream& input = *archive->stream;
    input.SetPosition(0);
    const std::uint64_t length = input.Length();
    void* buffer = std::malloc(length > 0 ? length : 1);
    if (buffer == nullptr) throw Runtime::IOError("no memory for a bundle of " + std::to_string(length) + " bytes");
    std::uint64_t done = 0;
    try {
        while (done < length) {
            const std::size_t step = input.Read({static_cast<std::uint8_t*>(buffer) + done, length - done});
            if (step == 0) break;
            done += step;
        }
    } catch (...) {
        std::free(buffer);
        throw;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(buffer, done, 1, &error);
    zip_error_fini(&error);
    if (source == nullptr) {
        std::free(buffer);
        throw Runtime::IOError("libzip cannot read from a stream");
    }
    return std::shared_ptr<Bundle>(new Bundle(Detail::Open(source, std::move(archive))));
}

std::vector<std::string> Bundle::Locations() const {
    std::lock_guard lock(archive_->mutex);
    std::vector<std::string> locations;
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name != nullptr && *name != '\0' && std::string_view(name).back() != '/') locations.emplace_back(name);
    }
    return locations;
}

bool Bundle::Contains(std::string_view location) const {
    std::lock_guard lock(archive_->mutex);
    return zip_name_locate(archive_->zip, std::string(location).c_str(), ZIP_FL_ENC_RAW) >= 0;
}

std::vector<std::uint8_t> Bundle::Read(std::string_view location) const {
    std::lock_guard lock(archive_->mutex);
    const std::string name(location);
    const zip_int64_t index = zip_name_locate(archive_->zip, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) throw Runtime::IOError("bundle " + archive_->origin + " holds no asset '" + name + "'");
    zip_stat_t stat;
    if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw Runtime::FormatError("bundle " + archive_->origin + ": cannot read the entry of '" + name + "'");
    zip_file_t* file = zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        throw Runtime::FormatError("bundle " + archive_->origin + ": cannot open '" + name + "': " +
                                   zip_strerror(archive_->zip));
    std::vector<std::uint8_t> bytes(stat.size);
    zip_uint64_t done = 0;
    while (done < stat.size) {
        const zip_int64_t step = zip_fread(file, bytes.data() + done, stat.size - done);
        if (step <= 0) break;
        done += static_cast<zip_uint64_t>(step);
    }
    // libzip checks the entry's CRC as it reaches the end: a damaged entry fails here.
    std::uint8_t extra;
    const zip_int64_t tail = done == stat.size ? zip_fread(file, &extra, 1) : -1;
    const std::string why = zip_file_strerror(file);
    zip_fclose(file);
    if (done != stat.size || tail != 0)
        throw Runtime::FormatError("bundle " + archive_->origin + ": the entry of '" + name + "' is damaged: " + why);
    return bytes;
}

struct BundleRequest::State {
    std::atomic<bool> done = false;
    std::shared_ptr<Bundle> bundle;
    std::exception_ptr error;
};

std::shared_ptr<BundleRequest> BundleRequest::FromStream(std::shared_ptr<Runtime::Stream> stream) {
    auto request = std::make_shared<BundleRequest>();
    request->state_ = std::make_shared<State>();
    Engine::Workers::Run([state = request->state_, stream = std::move(stream)]() mutable {
        try {
            state->bundle = Bundle::FromStream(std::move(stream));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
    });
    return request;
}

bool BundleRequest::IsDone() const { return state_->done.load(std::memory_order_acquire); }

std::shared_ptr<Bundle> BundleRequest::Result() const {
    if (!IsDone()) throw Runtime::InvalidOperationError("the bundle is still being read");
    if (state_->error) std::rethrow_exception(state_->error);
    return state_->bundle;
}

}  // namespace Assets
