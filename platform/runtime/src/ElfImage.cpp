#include "ElfImage.h"

#include <elf.h>

#include <cstdint>
#include <cstring>

namespace Runtime::Detail {

namespace {

#if defined(__x86_64__)
constexpr std::uint16_t NativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t NativeMachine = EM_AARCH64;
#else
#error "the module loader knows no ELF machine for this processor"
#endif

bool Within(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace

std::string ElfImageProblem(std::span<const std::byte> image) {
    Elf64_Ehdr header;
    if (image.size() < sizeof header) return "the image is too short for a shared library";
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "the image is not an ELF file";
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return "the image is not a 64-bit little-endian ELF file";
    if (header.e_type != ET_DYN) return "the image is not a shared library";
    if (header.e_machine != NativeMachine) return "the image is built for another processor";
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        !Within(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), image.size()))
        return "the image's program headers lie outside it";
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_NULL && !Within(segment.p_offset, segment.p_filesz, image.size()))
            return "a segment of the image lies outside it (the image is truncated)";
    }
    return {};
}

}  // namespace Runtime::Detail
