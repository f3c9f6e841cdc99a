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

// Cells are found sixteen bytes at a time where the processor has SSE2, else a word at a time: a
// byte equal to the one sought turns on its high bit in Match. A borrow may also set bits above the
// first match, never below it, so the lowest bit is exact.
constexpr std::uint64_t lowBits = 0x0101010101010101u;
constexpr std::uint64_t highBits = 0x8080808080808080u;

constexpr std::uint64_t Broadcast(char ch) { return lowBits * Byte(ch); }

constexpr std::uint64_t Match(std::uint64_t word, std::uint64_t sought) {
    const std::uint64_t x = word ^ sought;
    return (x - lowBits) & ~x & highBits;
}

std::uint64_t LoadWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The first of `p`..`end` that is a quote, a CR, a LF or, unless `quoted`, `delimiter`; `end` if none.
[[gnu::always_inline]] inline const char* Scan(const char* p, const char* end, char delimiter, bool quoted) {
    const char fourth = quoted ? '"' : delimiter;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i other = _mm_set1_epi8(fourth);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, other)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit)); bits != 0)
            return p + std::countr_zero(bits);
    }
#endif
    const std::uint64_t otherWord = Broadcast(fourth);
    for (; end - p >= 8; p += 8) {
        const std::uint64_t word = LoadWord(p);
        const std::uint64_t found = Match(word, Broadcast('"')) | Match(word, otherWord) |
                                    Match(word, Broadcast('\r')) | Match(word, Broadcast('\n'));
        if (found != 0) return p + (std::countr_zero(found) >> 3);
    }
    for (; p < end; ++p)
        if (*p == '"' || *p == fourth || *p == '\r' || *p == '\n') return p;
    return p;
}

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

// Moves `p` from inside a cell to where the cell ends and says what ends it. In the text after a
// quoted cell's closing quote a quote is plain text; elsewhere it is bad data.
[[gnu::always_inline]] inline Reader::Stop Reader::EndOfCell(const char*& p, const char* end, bool quoteIsText) {
    for (;;) {
        p = Scan(p, end, delimiterFirst_, false);
        if (p == end) return final_ ? Stop::End : Stop::NeedMore;
        const char ch = *p;
        if (ch == delimiterFirst_) {
            const std::size_t size = delimiter_.size();
            if (size == 1) return Stop::Delimiter;
            const auto held = static_cast<std::size_t>(end - p);
            if (held >= size) {
                if (std::memcmp(p, delimiter_.data(), size) == 0) return Stop::Delimiter;
            } else if (!final_ && std::memcmp(p, delimiter_.data(), held) == 0) {
                return Stop::NeedMore;
            }
        }
        if (ch == '\r' || ch == '\n') return Stop::LineEnd;
        if (ch == '"' && !quoteIsText)
            Fail(static_cast<std::size_t>(p - text_.get()), "a quote inside an unquoted cell");
        ++p;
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
    Stop stop;

    // Only for a delimiter that starts with a quote: whether one starts at `at` (the delimiter wins).
    const auto quoteIsDelimiter = [&](const char* at) {
        const std::size_t held = std::min(delimiter_.size(), static_cast<std::size_t>(end - at));
        return std::memcmp(at, delimiter_.data(), held) == 0 && (held == delimiter_.size() || !final_);
    };

    for (;;) {  // one cell per turn; p is at its first character
        if (p < end && *p == '"' && (delimiterFirst_ != '"' || !quoteIsDelimiter(p))) {
            const char* const open = p++;
            char* const copyStart = scratch;
            const char* run = p;  // start of the text not yet copied to scratch
            for (;;) {
                p = Scan(p, end, '"', true);
                if (p == end) {
                    if (!final_) return Parse::NeedMore;
                    Fail(static_cast<std::size_t>(open - base), "the quoted cell is never closed");
                }
                if (*p == '\r' || *p == '\n') {
                    if (*p == '\r' || p[-1] != '\r') ++breaks;
                    ++p;
                    continue;
                }
                if (p + 1 == end && !final_) return Parse::NeedMore;
                if (p + 1 == end || p[1] != '"') break;
                ++p;  // keep one of the two quotes
                std::memcpy(scratch, run, static_cast<std::size_t>(p - run));
                scratch += p - run;
                run = ++p;
            }
            const char* const close = p++;
            const char* const tail = p;
            stop = EndOfCell(p, end, true);
            if (stop == Stop::NeedMore) return Parse::NeedMore;
            if (scratch == copyStart && tail == p) {
                cells_.emplace_back(open + 1, static_cast<std::size_t>(close - open - 1));
            } else {
                std::memcpy(scratch, run, static_cast<std::size_t>(close - run));
                scratch += close - run;
                std::memcpy(scratch, tail, static_cast<std::size_t>(p - tail));
                scratch += p - tail;
                cells_.emplace_back(copyStart, static_cast<std::size_t>(scratch - copyStart));
            }
        } else {
            const char* const start = p;
            stop = EndOfCell(p, end, false);
            if (stop == Stop::NeedMore) return Parse::NeedMore;
            cells_.emplace_back(start, static_cast<std::size_t>(p - start));
        }
        if (stop != Stop::Delimiter) break;
        p += delimiter_.size();
    }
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
