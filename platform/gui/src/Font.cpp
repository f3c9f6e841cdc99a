#include "gui/Font.h"

#include "runtime/Errors.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace Gui {
namespace {

// FreeType opens the face the way the atlas will, so bytes that pass here are bytes the atlas can draw.
class Library {
public:
    Library() {
        if (FT_Init_FreeType(&library_) != 0) throw Runtime::InvalidOperationError("the font library cannot start");
    }
    ~Library() { FT_Done_FreeType(library_); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    FT_Library get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

}  // namespace

std::shared_ptr<Font> Font::FromBytes(std::span<const std::byte> bytes) {
    if (bytes.empty()) throw Runtime::FormatError("not a font: no bytes");
    Library library;
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                              static_cast<FT_Long>(bytes.size()), 0, &face);
    if (error != 0) throw Runtime::FormatError("not a font (FreeType error " + std::to_string(error) + ")");
    const bool scalable = (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
    const bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    std::string family = face->family_name != nullptr ? face->family_name : "";
    FT_Done_Face(face);
    if (!scalable) throw Runtime::FormatError("not a scalable font: " + family);
    if (!unicode) throw Runtime::FormatError("the font has no Unicode character map: " + family);
    return std::shared_ptr<Font>(new Font(std::vector<std::byte>(bytes.begin(), bytes.end()), std::move(family)));
}

}  // namespace Gui
