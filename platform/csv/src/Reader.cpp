#include "csv/Reader.h"

#include "csv/BadDataError.h"
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/Stream.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Csv {

namespace {

// Big enough that a block's fixed costs (a stream call, moving the unfinished record to the front)
// vanish beside its bytes, small enough to stay in the cache.
constexpr std::size_t blockSize = std::size_t{64} << 10;

constexpr std::uint8_t unquotedStop = 1;
constexpr std::uint8_t quotedStop = 2;

unsigned char Byte(char ch) { return static_cast<unsigned char>(ch); }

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
    for (const char ch : {'"', '\r', '\n'}) stops_[Byte(ch)] = unquotedStop | quotedStop;
    stops_[Byte(delimiter_[0])] |= unquotedStop;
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
        while (ParseRecord() == Parse::NeedMore) Fill(std::max(blockSize, text_.size() - pos_));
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
    spans_.clear();
    std::string().swap(text_);
    std::string().swap(scratch_);
    std::vector<std::uint8_t>().swap(raw_);
    stream_.Close();
}

void Reader::Start() {
    started_ = true;
    raw_.resize(blockSize + Runtime::TextEncoding::maxBytesPerCodePoint);
    bool ended = false;
    while (rawHeld_ < 4) {
        const std::size_t n = stream_.Read(std::span(raw_).subspan(rawHeld_));
        if (n == 0) {
            ended = true;
            break;
        }
        rawHeld_ += n;
    }
    for (const Mark& mark : marks) {
        if (rawHeld_ >= mark.length && std::equal(mark.bytes.begin(), mark.bytes.begin() + static_cast<std::ptrdiff_t>(mark.length), raw_.begin())) {
            encoding_ = mark.encoding;
            std::memmove(raw_.data(), raw_.data() + mark.length, rawHeld_ - mark.length);
            rawHeld_ -= mark.length;
            break;
        }
    }
    const std::size_t used = encoding_.DecodeSome(std::span(raw_.data(), rawHeld_), ended, text_);
    std::memmove(raw_.data(), raw_.data() + used, rawHeld_ - used);
    rawHeld_ -= used;
    final_ = ended;
}

bool Reader::Fill(std::size_t wanted) {
    text_.erase(0, pos_);
    pos_ = 0;
    const std::size_t before = text_.size();
    while (!final_ && text_.size() - before < wanted) {
        const std::size_t n = stream_.Read(std::span(raw_).subspan(rawHeld_));
        const std::size_t held = rawHeld_ + n;
        if (n == 0) final_ = true;
        const std::size_t used = encoding_.DecodeSome(std::span(raw_.data(), held), final_, text_);
        std::memmove(raw_.data(), raw_.data() + used, held - used);
        rawHeld_ = held - used;
    }
    return text_.size() > before;
}

bool Reader::SkipBlankLines() {
    for (;;) {
        if (pos_ == text_.size()) {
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

bool Reader::DelimiterAt(const char* p, const char* end, bool& needMore) const {
    needMore = false;
    const std::size_t size = delimiter_.size();
    if (size == 1) return *p == delimiter_[0];
    const auto held = static_cast<std::size_t>(end - p);
    if (held >= size) return std::memcmp(p, delimiter_.data(), size) == 0;
    needMore = !final_ && std::memcmp(p, delimiter_.data(), held) == 0;
    return false;
}

Reader::Parse Reader::ParseRecord() {
    const char* const base = text_.data();
    const char* const end = base + text_.size();
    const char* p = base + pos_;
    const auto offset = [base](const char* at) { return static_cast<std::size_t>(at - base); };
    recordStart_ = pos_;
    spans_.clear();
    scratch_.clear();
    std::uint64_t breaks = 0;  // line ends inside quoted cells
    bool needMore = false;

    for (;;) {  // one cell per turn; p is at its first character
        if (p < end && *p == '"' && !DelimiterAt(p, end, needMore)) {
            if (needMore) return Parse::NeedMore;
            const char* const open = p++;
            const std::size_t scratchStart = scratch_.size();
            const char* run = p;  // start of the text not yet copied to scratch_
            bool copied = false;
            for (;;) {
                while (p < end && (stops_[Byte(*p)] & quotedStop) == 0) ++p;
                if (p == end) {
                    if (!final_) return Parse::NeedMore;
                    Fail(offset(open), "the quoted cell is never closed");
                }
                if (*p == '\r' || *p == '\n') {
                    if (*p == '\r' || p[-1] != '\r') ++breaks;
                    ++p;
                    continue;
                }
                if (p + 1 == end && !final_) return Parse::NeedMore;
                if (p + 1 == end || p[1] != '"') break;
                scratch_.append(run, p + 1);  // keep one of the two quotes
                copied = true;
                p += 2;
                run = p;
            }
            const char* const close = p++;
            const char* const tail = p;
            for (;;) {
                while (p < end && (stops_[Byte(*p)] & unquotedStop) == 0) ++p;
                if (p == end) {
                    if (!final_) return Parse::NeedMore;
                    break;
                }
                if (DelimiterAt(p, end, needMore)) break;
                if (needMore) return Parse::NeedMore;
                if (*p == '\r' || *p == '\n') break;
                ++p;  // a quote, or a delimiter's first character that starts no delimiter
            }
            if (!copied && tail == p) {
                spans_.push_back({offset(open + 1), static_cast<std::size_t>(close - open - 1), false});
            } else {
                scratch_.append(run, close);
                scratch_.append(tail, p);
                spans_.push_back({scratchStart, scratch_.size() - scratchStart, true});
            }
        } else {
            const char* const start = p;
            for (;;) {
                while (p < end && (stops_[Byte(*p)] & unquotedStop) == 0) ++p;
                if (p == end) {
                    if (!final_) return Parse::NeedMore;
                    break;
                }
                if (DelimiterAt(p, end, needMore)) break;
                if (needMore) return Parse::NeedMore;
                if (*p == '\r' || *p == '\n') break;
                if (*p == '"') Fail(offset(p), "a quote inside an unquoted cell");
                ++p;
            }
            spans_.push_back({offset(start), static_cast<std::size_t>(p - start), false});
        }

        // p is at the end of the text, a delimiter or a line end.
        if (p < end && DelimiterAt(p, end, needMore)) {
            p += delimiter_.size();
            continue;
        }
        bool lineEnd = false;
        if (p < end) {
            lineEnd = true;
            if (*p++ == '\r') {
                if (p < end && *p == '\n')
                    ++p;
                else if (p == end)
                    skipLineFeed_ = true;
            }
        }
        pos_ = offset(p);
        line_ = recordLine_ + breaks + (lineEnd ? 1 : 0);
        break;
    }

    cells_.clear();
    for (const CellSpan& span : spans_)
        cells_.emplace_back((span.inScratch ? scratch_.data() : base) + span.offset, span.length);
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
