#include "csv/Reader.h"

#include "csv/BadDataError.h"
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/Stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Csv {

namespace {

// Big enough that a block's fixed costs (a stream call, moving the unfinished record to the front)
// vanish beside its bytes, small enough to stay in the cache.
constexpr std::size_t blockSize = std::size_t{64} << 10;

constexpr unsigned char Byte(char ch) { return static_cast<unsigned char>(ch); }

constexpr std::uint64_t highBits = 0x8080808080808080u;

// The characters that can end a run of plain text (quote, CR, LF, the delimiter's first byte) are
// found 64 at a time as a bit mask, so a record's structure costs one bit scan per character of it
// rather than one pass per cell.
class Structure {
public:
    Structure(const char* from, const char* end, char delimiter) : chunk_(from), end_(end), delimiter_(delimiter) {
        bits_ = MaskAt(chunk_);
    }

    // The next structural character at or after the last one taken, or `end`.
    [[gnu::always_inline]] const char* Next() {
        while (bits_ == 0) {
            if (end_ - chunk_ <= 64) return end_;
            chunk_ += 64;
            bits_ = MaskAt(chunk_);
        }
        const char* const at = chunk_ + std::countr_zero(bits_);
        bits_ &= bits_ - 1;
        return at;
    }

    // Forgets the characters before `at`.
    void SkipTo(const char* at) {
        const auto offset = static_cast<std::size_t>(at - chunk_);
        if (offset < 64) {
            bits_ &= ~((std::uint64_t{1} << offset) - 1);
        } else {
            chunk_ = at;
            bits_ = at < end_ ? MaskAt(at) : 0;
        }
    }

private:
    std::uint64_t MaskAt(const char* chunk) const {
        std::uint64_t mask = 0;
        if (end_ - chunk >= 64) {
#if defined(__SSE2__)
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i cr = _mm_set1_epi8('\r');
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i delimiter = _mm_set1_epi8(delimiter_);
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * k));
                const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, delimiter)),
                                                 _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
                mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
            }
            return mask;
#endif
        }
        const auto count = static_cast<int>(std::min<std::ptrdiff_t>(end_ - chunk, 64));
        for (int i = 0; i < count; ++i) {
            const char ch = chunk[i];
            if (ch == '"' || ch == '\r' || ch == '\n' || ch == delimiter_) mask |= std::uint64_t{1} << i;
        }
        return mask;
    }

    const char* chunk_;
    const char* end_;
    char delimiter_;
    std::uint64_t bits_;
};

struct Mark {
    std::array<std::uint8_t, 4> bytes;
    std::size_t length;
    Runtime::TextEncoding encoding;
};

// UTF-32 LE before UTF-16 LE: its mark begins with the other's.
constexpr std::array<Mark, 5> marks{{
    {{0xFF, 0xFE, 0x00, 0x00}, 4, Runtime::TextEncoding::Utf32LittleEndian()},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, Runtime::TextEncoding::Utf32BigEndian()},
    {{0xEF, 0xBB, 0xBF, 0x00}, 3, Runtime::TextEncoding::Utf8()},
    {{0xFF, 0xFE, 0x00, 0x00}, 2, Runtime::TextEncoding::Utf16LittleEndian()},
    {{0xFE, 0xFF, 0x00, 0x00}, 2, Runtime::TextEncoding::Utf16BigEndian()},
}};

}  // namespace

Reader::Reader(Runtime::Stream& stream) : Reader(stream, Runtime::Culture::Current().listSeparator) {}

Reader::Reader(Runtime::Stream& stream, std::string delimiter) : stream_(stream), delimiter_(std::move(delimiter)) {
    if (delimiter_.empty()) throw Runtime::ArgumentError("a CSV delimiter needs at least one character");
    delimiterFirst_ = delimiter_[0];
}

bool Reader::Read() {
    if (closed_ || spent_) throw Runtime::InvalidOperationError("the CSV reader is closed or has failed");
    try {
        if (!started_) Start();
        cells_.clear();
        if (!SkipBlankLines()) return false;
        recordLine_ = line_;
        // A record cut by the block's end is parsed again from its start with at least twice the text,
        // so a huge record costs linear time.
        while (ParseRecord() == Parse::NeedMore) Fill(std::max(blockSize, textSize_ - pos_));
        return true;
    } catch (...) {
        spent_ = true;
        cells_.clear();
        throw;
    }
}

void Reader::Close() {
    if (closed_) return;
    closed_ = true;
    cells_.clear();
    text_.reset();
    textSize_ = textCapacity_ = pos_ = 0;
    std::string().swap(decoded_);
    scratch_.reset();
    scratchCapacity_ = 0;
    std::vector<std::uint8_t>().swap(raw_);
    stream_.Close();
}

void Reader::Start() {
    started_ = true;
    raw_.resize(blockSize + Runtime::TextEncoding::maxBytesPerCodePoint);
    Reserve(2 * blockSize);
    bool ended = false;
    while (rawHeld_ < 4) {
        const std::size_t n = stream_.Read(std::span(raw_).subspan(rawHeld_));
        if (n == 0) {
            ended = true;
            break;
        }
        rawHeld_ += n;
    }
    std::size_t markLength = 0;
    for (const Mark& mark : marks) {
        if (rawHeld_ >= mark.length &&
            std::equal(mark.bytes.begin(), mark.bytes.begin() + static_cast<std::ptrdiff_t>(mark.length), raw_.begin())) {
            encoding_ = mark.encoding;
            markLength = mark.length;
            break;
        }
    }
    final_ = ended;
    const std::size_t held = rawHeld_;
    rawHeld_ = 0;
    AppendDecoded(std::span(raw_.data() + markLength, held - markLength));
}

void Reader::Reserve(std::size_t size) {
    if (size <= textCapacity_) return;
    const std::size_t capacity = std::max(size, 2 * textCapacity_);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (textSize_ > 0) std::memcpy(grown.get(), text_.get(), textSize_);
    text_ = std::move(grown);
    textCapacity_ = capacity;
}

// Decodes `bytes` onto the end of the text; a cut-off sequence at their end is kept in raw_ for the
// next read. `bytes` may lie in raw_ itself.
void Reader::AppendDecoded(std::span<const std::uint8_t> bytes) {
    decoded_.clear();
    const std::size_t used = encoding_.DecodeSome(bytes, final_, decoded_);
    const std::size_t left = bytes.size() - used;
    std::memmove(raw_.data(), bytes.data() + used, left);
    rawHeld_ = left;
    Reserve(textSize_ + decoded_.size());
    std::memcpy(text_.get() + textSize_, decoded_.data(), decoded_.size());
    textSize_ += decoded_.size();
}

// The `held` bytes at `from`, read straight into the text, are taken as they are while they are
// well-formed UTF-8, which is nearly always; from the first ill-formed byte on they are decoded.
void Reader::AcceptUtf8(std::size_t from, std::size_t held) {
    const char* const at = text_.get() + from;
    std::size_t i = 0;
    while (i < held) {
        while (i + 8 <= held) {
            std::uint64_t word;
            std::memcpy(&word, at + i, 8);
            if ((word & highBits) != 0) break;
            i += 8;
        }
        while (i < held && Byte(at[i]) < 0x80) ++i;
        if (i == held) break;
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(at) + i, held - i);
        const Runtime::TextEncoding::Decoded step = encoding_.DecodeNext(bytes, final_);
        const bool wellFormed = step.byteCount > 0 && (step.codePoint != 0xFFFD ||
            (step.byteCount == 3 && bytes[0] == 0xEF && bytes[1] == 0xBF && bytes[2] == 0xBD));
        if (wellFormed) {
            i += step.byteCount;
            continue;
        }
        textSize_ = from + i;
        std::memcpy(raw_.data(), bytes.data(), bytes.size());
        AppendDecoded(std::span(raw_.data(), bytes.size()));
        return;
    }
    textSize_ = from + held;
}

bool Reader::Fill(std::size_t wanted) {
    std::memmove(text_.get(), text_.get() + pos_, textSize_ - pos_);
    textSize_ -= pos_;
    pos_ = 0;
    const std::size_t before = textSize_;
    while (!final_ && textSize_ - before < wanted) {
        if (encoding_.GetForm() == Runtime::TextEncoding::Form::Utf8) {
            Reserve(textSize_ + rawHeld_ + blockSize);
            char* const at = text_.get() + textSize_;
            std::memcpy(at, raw_.data(), rawHeld_);
            const std::size_t n = stream_.Read(std::span(reinterpret_cast<std::uint8_t*>(at) + rawHeld_, blockSize));
            if (n == 0) final_ = true;
            const std::size_t held = rawHeld_ + n;
            rawHeld_ = 0;
            AcceptUtf8(textSize_, held);
        } else {
            const std::size_t n = stream_.Read(std::span(raw_).subspan(rawHeld_));
            if (n == 0) final_ = true;
            AppendDecoded(std::span(raw_.data(), rawHeld_ + n));
        }
    }
    return textSize_ > before;
}

bool Reader::SkipBlankLines() {
    for (;;) {
        if (pos_ == textSize_) {
            if (final_) return false;
            Fill(blockSize);
            continue;
        }
        const char ch = text_[pos_];
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (ch == '\n') {
                ++pos_;
                continue;
            }
        }
        if (ch == '\n' || ch == '\r') {
            ++line_;
            ++pos_;
            skipLineFeed_ = ch == '\r';
            continue;
        }
        return true;
    }
}

Reader::Parse Reader::ParseRecord() {
    const char* const base = text_.get();
    const char* const end = base + textSize_;
    const char* p = base + pos_;
    recordStart_ = pos_;
    cells_.clear();
    // Undoing quotes never makes a cell longer than its text, so this is room for every cell of the
    // record that must be copied.
    if (scratchCapacity_ < textSize_ - pos_) {
        scratchCapacity_ = std::max(textSize_ - pos_, 2 * scratchCapacity_);
        scratch_ = std::make_unique_for_overwrite<char[]>(scratchCapacity_);
    }
    char* scratch = scratch_.get();
    std::uint64_t breaks = 0;  // line ends inside quoted cells
    // Kept in locals: the stores through char pointers below could otherwise alias the members.
    const bool ended = final_;
    const char first = delimiterFirst_;
    const char* const delimiter = delimiter_.data();
    const std::size_t delimiterSize = delimiter_.size();
    Structure structure(p, end, first);
    Stop stop;
    const char* at;

    // Whether a delimiter starts at `at`, whose first byte is the delimiter's; NeedMore when the text
    // ends inside what may be one.
    const auto delimiterAt = [&](const char* here) __attribute__((always_inline)) {
        if (delimiterSize == 1) return Stop::Delimiter;
        const auto held = static_cast<std::size_t>(end - here);
        if (held >= delimiterSize) return std::memcmp(here, delimiter, delimiterSize) == 0 ? Stop::Delimiter : Stop::End;
        return !ended && std::memcmp(here, delimiter, held) == 0 ? Stop::NeedMore : Stop::End;
    };
    // Finds what ends the cell from the next structural character on. A quote there is plain text
    // after a quoted cell's closing quote, bad data anywhere else.
    const auto endOfCell = [&](bool quoteIsText) __attribute__((always_inline)) {
        for (;;) {
            at = structure.Next();
            if (at == end) return ended ? Stop::End : Stop::NeedMore;
            const char ch = *at;
            if (ch == first) {
                const Stop found = delimiterAt(at);
                if (found != Stop::End) return found;
            }
            if (ch == '\r' || ch == '\n') return Stop::LineEnd;
            if (ch == '"' && !quoteIsText) Fail(static_cast<std::size_t>(at - base), "a quote inside an unquoted cell");
        }
    };

    for (;;) {  // one cell per turn; p is at its first character
        if (p < end && *p == '"' && (first != '"' || delimiterAt(p) == Stop::End)) {
            const char* const open = p;
            structure.SkipTo(open + 1);
            char* const copyStart = scratch;
            const char* run = open + 1;  // start of the text not yet copied to scratch
            for (;;) {
                at = structure.Next();
                if (at == end) {
                    if (!ended) return Parse::NeedMore;
                    Fail(static_cast<std::size_t>(open - base), "the quoted cell is never closed");
                }
                if (*at == '\r' || *at == '\n') {
                    if (*at == '\r' || at[-1] != '\r') ++breaks;
                    continue;
                }
                if (*at != '"') continue;
                if (at + 1 == end && !ended) return Parse::NeedMore;
                if (at + 1 == end || at[1] != '"') break;
                std::memcpy(scratch, run, static_cast<std::size_t>(at + 1 - run));  // one of the two quotes
                scratch += at + 1 - run;
                run = at + 2;
                structure.SkipTo(run);
            }
            const char* const close = at;
            stop = endOfCell(true);
            if (stop == Stop::NeedMore) return Parse::NeedMore;
            if (scratch == copyStart && at == close + 1) {
                cells_.emplace_back(open + 1, static_cast<std::size_t>(close - open - 1));
            } else {
                std::memcpy(scratch, run, static_cast<std::size_t>(close - run));
                scratch += close - run;
                std::memcpy(scratch, close + 1, static_cast<std::size_t>(at - close - 1));
                scratch += at - close - 1;
                cells_.emplace_back(copyStart, static_cast<std::size_t>(scratch - copyStart));
            }
        } else {
            stop = endOfCell(false);
            if (stop == Stop::NeedMore) return Parse::NeedMore;
            cells_.emplace_back(p, static_cast<std::size_t>(at - p));
        }
        if (stop != Stop::Delimiter) break;
        p = at + delimiterSize;
        if (delimiterSize > 1) structure.SkipTo(p);
    }
    p = at;
    if (stop == Stop::LineEnd) {
        ++breaks;
        if (*p++ == '\r') {
            if (p < end && *p == '\n')
                ++p;
            else if (p == end)
                skipLineFeed_ = true;
        }
    }
    pos_ = static_cast<std::size_t>(p - base);
    line_ = recordLine_ + breaks;
    return Parse::Done;
}

void Reader::Fail(std::size_t at, const char* what) {
    std::uint64_t line = recordLine_;
    std::size_t lineStart = recordStart_;
    for (std::size_t i = recordStart_; i < at; ++i) {
        const char ch = text_[i];
        if (ch == '\r' || (ch == '\n' && (i == recordStart_ || text_[i - 1] != '\r'))) ++line;
        if (ch == '\r' || ch == '\n') lineStart = i + 1;
    }
    std::uint64_t column = 1;
    for (std::size_t i = lineStart; i < at; ++i)
        if ((Byte(text_[i]) & 0xC0) != 0x80) ++column;
    throw BadDataError(line, column, what);
}

}  // namespace Csv
