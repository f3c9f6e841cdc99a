// tessel-font-face IN OUT: writes the first face of the font collection IN (a .ttc file) as a
// standalone TrueType file OUT; a file that is already a single font is copied as it is. The demo
// package ships the GM panel's font this way, since the panel's asset is a .ttf.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Font files store numbers with the high byte first, whatever the machine's own order. The check
// covers all four bytes before any is read.
std::uint32_t Read32(const Bytes& b, std::size_t at) {
    if (at + 4 > b.size()) throw std::runtime_error("the file ends inside its table directory");
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
std::uint16_t Read16(const Bytes& b, std::size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("the file ends inside its table directory");
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
// Does no range check of its own: the caller must make sure that at + 4 lies within b.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Adds the range up as big-endian 32-bit words, wrapping on overflow. A length that is not a
// multiple of four is filled with zeros: length 5 gives two words, the second being the fifth byte
// followed by three zero bytes.
std::uint32_t CheckSum(const Bytes& b, std::size_t at, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < (length + 3) / 4 * 4; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (at + i + k < b.size() && i + k < length ? b[at + i + k] : 0);
        sum += word;
    }
    return sum;
}

// Builds a new file from the first face: header and table directory first, then each table copied
// in directory order with its offset rewritten. Damaged input throws, and main reports it.
Bytes FirstFace(const Bytes& in) {
    if (in.size() < 12) throw std::runtime_error("too short for a font file");
    if (Read32(in, 0) != 0x74746366) return in;  // "ttcf": otherwise a single font already
    if (Read32(in, 8) == 0) throw std::runtime_error("the collection holds no font");
    // The list of face offsets starts at byte 12, and its first entry leads to the face's own
    // directory.
    const std::size_t face = Read32(in, 12);
    const std::uint16_t tables = Read16(in, face + 4);
    // 12 bytes of header and 16 for each table record, so 10 tables take 172 bytes. The tables are
    // appended after this space.
    const std::size_t header = 12 + 16 * std::size_t{tables};
    Bytes out(header);
    for (std::size_t i = 0; i < 12; ++i) out[i] = in.at(face + i);
    std::size_t headAt = 0;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = face + 12 + 16 * t;
        const std::uint32_t tag = Read32(in, record);
        const std::size_t offset = Read32(in, record + 8), length = Read32(in, record + 12);
        // Comparing length with what remains after offset avoids a sum that could overflow.
        if (offset > in.size() || length > in.size() - offset) throw std::runtime_error("a table lies outside the file");
        const std::size_t placed = out.size();
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(offset),
                   in.begin() + static_cast<std::ptrdiff_t>(offset + length));
        // Pads to a multiple of four, so the next table starts aligned. The record keeps the
        // unpadded length.
        out.resize((out.size() + 3) / 4 * 4, 0);
        // The checksum can be copied because the table's bytes do not change. For head it is
        // defined with the adjustment field counted as 0, so the later edit leaves it valid.
        for (std::size_t i = 0; i < 8; ++i) out[12 + 16 * t + i] = in[record + i];  // tag, checksum
        Put32(out, 12 + 16 * t + 8, static_cast<std::uint32_t>(placed));
        Put32(out, 12 + 16 * t + 12, static_cast<std::uint32_t>(length));
        // The length test guarantees that the adjustment field at bytes 8 to 11 exists. 0 can
        // stand for no head table, since every table is placed after the header.
        if (tag == 0x68656164 && length >= 12) headAt = placed;  // "head"
    }
    if (headAt != 0) {
        // The whole-file checksum adjustment changes with the layout.
        Put32(out, headAt + 8, 0);
        // The field must be 0 while the sum is taken. Once the difference is stored, the whole
        // file sums to 0xB1B0AFBA, as the format requires.
        Put32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out, 0, out.size()));
    }
    return out;
}

}  // namespace

// Exit codes: 0 for success, 1 for a failure while reading, converting or writing, 2 for wrong
// usage.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessel-font-face IN OUT\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Bytes face = FirstFace(bytes);
        // The result goes to a neighbouring file and is renamed at the end, so a failed write does
        // not leave a half-written OUT.
        const std::string temporary = std::string(argv[2]) + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(face.data()), static_cast<std::streamsize>(face.size()));
            // Flushing here brings out write errors still held in the buffer, before the rename.
            // The enclosing block then closes the file.
            if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), argv[2]) != 0) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel-font-face: %s\n", error.what());
        return 1;
    }
    return 0;
}
