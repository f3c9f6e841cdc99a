// Reads the records of a CSV sheet one at a time from a byte stream, in blocks, so that a sheet of any
// size costs only the memory of its longest record.
//
// The dialect is the one of the table sheets:
// - the text is UTF-8 unless a byte-order mark at the very start selects UTF-16 or UTF-32 (either byte
//   order); the mark is not part of the text, and malformed bytes read as U+FFFD;
// - cells are separated by a delimiter of one or more characters, by default the current culture's
//   list separator;
// - LF, CR LF and a lone CR end a record; an empty line is no record, the last record needs no line end;
// - a cell that starts with a quote (U+0022) runs to the next quote that is not doubled; inside it a
//   doubled quote stands for one and delimiters and line ends are plain text; text after the closing
//   quote, up to the next delimiter or line end, is appended to the cell;
// - a quote anywhere else in an unquoted cell, and a quoted cell that is never closed, are bad data
//   (BadDataError, naming line and column);
// - nothing is trimmed and there are no comment lines.
#pragma once

#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Runtime {
class Stream;
}

namespace Csv {

class Reader {
public:
    // Reads `stream` with the current culture's list separator as the delimiter. The reader does not
    // own the stream, but Close() closes it.
    explicit Reader(Runtime::Stream& stream);
    // Raises ArgumentError for an empty delimiter.
    Reader(Runtime::Stream& stream, std::string delimiter);

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Moves to the next record; false at the end of the sheet. Raises BadDataError for bad quoting, and
    // passes on the stream's errors. After an error the reader is spent: Read raises
    // InvalidOperationError.
    bool Read();

    // The cells of the current record, valid until the next Read or Close.
    std::span<const std::string_view> Cells() const { return cells_; }
    // The 1-based line on which the current record starts.
    std::uint64_t Line() const { return recordLine_; }

    // Closes the stream; later reads raise InvalidOperationError. Closing twice does nothing.
    void Close();

private:
    enum class Parse : std::uint8_t { Done, NeedMore };
    // What ends a cell.
    enum class Stop : std::uint8_t { Delimiter, LineEnd, End, NeedMore };

    void Start();
    bool Fill(std::size_t wanted);
    void Reserve(std::size_t size);
    void AcceptUtf8(std::size_t from, std::size_t held);
    void AppendDecoded(std::span<const std::uint8_t> bytes);
    bool SkipBlankLines();
    Parse ParseRecord();
    [[noreturn]] void Fail(std::size_t at, const char* what);

    Runtime::Stream& stream_;
    std::string delimiter_;
    Runtime::TextEncoding encoding_ = Runtime::TextEncoding::Utf8();

    // Decoded text from the current record's start on. UTF-8 is read straight into it and only
    // checked; other forms are decoded through decoded_.
    std::unique_ptr<char[]> text_;
    std::size_t textSize_ = 0;
    std::size_t textCapacity_ = 0;
    std::size_t pos_ = 0;            // start of the text not yet read as records
    std::vector<std::uint8_t> raw_;  // bytes read and not yet decoded
    std::size_t rawHeld_ = 0;
    std::string decoded_;

    bool started_ = false;
    bool final_ = false;             // the stream has ended and all its bytes are in text_
    bool skipLineFeed_ = false;      // the last line ended with a CR, so a LF right after it belongs to it
    bool spent_ = false;
    bool closed_ = false;

    std::uint64_t line_ = 1;         // line at pos_
    std::uint64_t recordLine_ = 0;
    std::size_t recordStart_ = 0;    // offset of the record being parsed, for error positions

    std::unique_ptr<char[]> scratch_;  // cells whose quoting had to be undone
    std::size_t scratchCapacity_ = 0;
    std::vector<std::string_view> cells_;

    char delimiterFirst_;
};

}  // namespace Csv
