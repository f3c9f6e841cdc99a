/*
 * Reads zip archives through libzip, from a file or from a Runtime::Stream that libzip reaches
 * through a callback. Both factories build a Detail::Archive and a libzip source, and Detail::Open
 * joins the two into the open archive that a Bundle owns. Lookups and reads take that archive's
 * mutex, so threads sharing a bundle take turns. BundleRequest runs the stream factory on a worker
 * and publishes its outcome through an atomic flag, which must be seen set before the outcome is
 * read.
 */
#include "assets/Bundle.h"

#include "engine/Workers.h"
#include "runtime/Errors.h"

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace Assets {
namespace Detail {

struct Archive {
    // Null until Open succeeds, so an archive that failed to open has nothing to discard.
    zip_t* zip = nullptr;
    std::shared_ptr<Runtime::Stream> stream;  // the bytes the archive reads, when it reads a stream
    std::string origin;
    mutable std::mutex mutex;  // libzip reads one entry at a time per archive

    // The body runs before the members are destroyed, so the stream still exists while libzip
    // closes its source.
    ~Archive() {
        if (zip != nullptr) zip_discard(zip);
    }
};

namespace {

// libzip reads an archive through this source when the bytes come from a stream.
zip_int64_t ReadStream(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    // Borrowed: the Archive's shared pointer keeps the stream alive, which is why CLOSE and FREE
    // release nothing.
    auto& stream = *static_cast<Runtime::Stream*>(user);
    try {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                // The caller may have left the stream anywhere, and libzip can open a source
                // again, so each opening rewinds.
                stream.SetPosition(0);
                return 0;
            case ZIP_SOURCE_READ:
                return static_cast<zip_int64_t>(stream.Read({static_cast<std::uint8_t*>(data), length}));
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                stat->size = stream.Length();
                // libzip ignores a stat field whose valid bit is not set.
                stat->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(nullptr, data, length);  // never reached: errors are reported as -1
            case ZIP_SOURCE_SEEK: {
                // Resolves a seek from the start, the current position or the end. With length 100
                // and position 40, seeking 10 from the current position gives 50; a target outside
                // the stream gives a negative result and leaves the position alone.
                const zip_int64_t offset = zip_source_seek_compute_offset(
                    stream.Position(), stream.Length(), data, length, nullptr);
                if (offset < 0) return -1;
                stream.SetPosition(static_cast<std::uint64_t>(offset));
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(stream.Position());
            case ZIP_SOURCE_SUPPORTS:
                // Must list the commands handled above, since libzip decides from it whether the
                // source can seek; -1 ends the argument list.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_SEEK,
                                                      ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_FREE, -1);
            default:
                return -1;
        }
    } catch (...) {
        // An exception must not unwind through libzip's C code, so it becomes a plain failure and
        // its message is lost.
        return -1;
    }
}

// On success the opened archive owns `source`; on failure libzip leaves it to the caller, so it is
// freed here before raising.
std::unique_ptr<Archive> Open(zip_source_t* source, std::unique_ptr<Archive> archive) {
    zip_error_t error;
    zip_error_init(&error);
    archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive->zip == nullptr) {
        zip_source_free(source);
        // Copied because the text belongs to `error`, which the next line clears.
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
// Defined here because destroying the unique_ptr needs the full Archive type, which the header
// only declares.
Bundle::~Bundle() = default;

std::shared_ptr<Bundle> Bundle::FromFile(const std::filesystem::path& file) {
    auto archive = std::make_unique<Detail::Archive>();
    archive->origin = file.string();
    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 span the whole file.
    zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
    if (source == nullptr) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Runtime::IOError("cannot read the bundle " + file.string() + ": " + why);
    }
    zip_error_fini(&error);
    // Creating the source does not open the file. Without this probe a missing file would only
    // fail in Open, and be reported as a FormatError instead of an IOError.
    if (FILE* probe = std::fopen(file.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        zip_source_free(source);
        throw Runtime::IOError("cannot read the bundle " + file.string() + ": " + std::strerror(errno));
    }
    // The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<Bundle>(new Bundle(Detail::Open(source, std::move(archive))));
}

std::shared_ptr<Bundle> Bundle::FromStream(std::shared_ptr<Runtime::Stream> stream) {
    if (!stream) throw Runtime::ArgumentError("a bundle needs a stream to read");
    auto archive = std::make_unique<Detail::Archive>();
    archive->origin = "from a stream";
    // Stored before the source is created, because libzip gets only the raw pointer.
    archive->stream = std::move(stream);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&Detail::ReadStream, archive->stream.get(), &error);
    zip_error_fini(&error);
    if (source == nullptr) throw Runtime::IOError("libzip cannot read from a stream");
    return std::shared_ptr<Bundle>(new Bundle(Detail::Open(source, std::move(archive))));
}

std::vector<std::string> Bundle::Locations() const {
    std::lock_guard lock(archive_->mutex);
    std::vector<std::string> locations;
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // Leaves out folder entries, whose names end in a slash: "ui/" is skipped, "ui/a.txt" is
        // listed. The emptiness test comes first because back() needs a character.
        if (name != nullptr && *name != '\0' && std::string_view(name).back() != '/') locations.emplace_back(name);
    }
    return locations;
}

bool Bundle::Contains(std::string_view location) const {
    std::lock_guard lock(archive_->mutex);
    // The copy supplies the terminating null that a string_view does not promise. Raw names are
    // matched without conversion, as Locations lists them.
    return zip_name_locate(archive_->zip, std::string(location).c_str(), ZIP_FL_ENC_RAW) >= 0;
}

// Holds the lock for the whole entry, from lookup to close, so a long read delays other calls on
// this bundle.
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
    // zip_fread may return less than asked. For 10 bytes, steps of 6 and 4 finish the loop; an
    // early end or an error leaves `done` short and is refused below.
    while (done < stat.size) {
        const zip_int64_t step = zip_fread(file, bytes.data() + done, stat.size - done);
        if (step <= 0) break;
        done += static_cast<zip_uint64_t>(step);
    }
    // libzip checks the entry's CRC as it reaches the end: a damaged entry fails here.
    std::uint8_t extra;
    // Only 0 is accepted: 1 means data beyond the stated size, -1 an error or a short read. An
    // empty entry skips the loop but still gets this check.
    const zip_int64_t tail = done == stat.size ? zip_fread(file, &extra, 1) : -1;
    // Taken before zip_fclose, which frees the text along with the file.
    const std::string why = zip_file_strerror(file);
    zip_fclose(file);
    if (done != stat.size || tail != 0)
        throw Runtime::FormatError("bundle " + archive_->origin + ": the entry of '" + name + "' is damaged: " + why);
    return bytes;
}

// Shared by the request and its worker. The worker writes `bundle` or `error` before setting
// `done`, and readers must check `done` first.
struct BundleRequest::State {
    std::atomic<bool> done = false;
    std::shared_ptr<Bundle> bundle;
    std::exception_ptr error;
};

std::shared_ptr<BundleRequest> BundleRequest::FromStream(std::shared_ptr<Runtime::Stream> stream) {
    auto request = std::make_shared<BundleRequest>();
    request->state_ = std::make_shared<State>();
    // The lambda holds its own reference to the state, so the request may be dropped while the
    // worker still reads.
    Engine::Workers::Run([state = request->state_, stream = std::move(stream)]() mutable {
        try {
            state->bundle = Bundle::FromStream(std::move(stream));
        } catch (...) {
            // Kept for Result to raise on the caller's thread; a null stream also arrives this
            // way.
            state->error = std::current_exception();
        }
        // The release store pairs with the acquire load in IsDone, making the fields written above
        // visible to whoever sees true.
        state->done.store(true, std::memory_order_release);
    });
    return request;
}

bool BundleRequest::IsDone() const { return state_->done.load(std::memory_order_acquire); }

// Can be called repeatedly: it returns the same bundle or raises the same error each time.
std::shared_ptr<Bundle> BundleRequest::Result() const {
    if (!IsDone()) throw Runtime::InvalidOperationError("the bundle is still being read");
    if (state_->error) std::rethrow_exception(state_->error);
    return state_->bundle;
}

}  // namespace Assets
