// A font for GUI text, made from the bytes of a TrueType or OpenType file (an asset of a package). A
// collection file gives its first face. Fonts are shared: every style that names one holds it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Gui {

class Font {
public:
    // Reads the font from `bytes`. Raises Runtime::FormatError, saying why, when they are not a font
    // this build can draw (nothing is kept of them then).
    static std::shared_ptr<Font> FromBytes(std::span<const std::byte> bytes);

    // The family name that the file gives, e.g. "WenQuanYi Micro Hei".
    const std::string& FamilyName() const { return familyName_; }
    std::span<const std::byte> Bytes() const { return bytes_; }

private:
    Font(std::vector<std::byte> bytes, std::string familyName)
        : bytes_(std::move(bytes)), familyName_(std::move(familyName)) {}
    std::vector<std::byte> bytes_;
    std::string familyName_;
};

}  // namespace Gui
