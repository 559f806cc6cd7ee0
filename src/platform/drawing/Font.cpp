// Fonts through FreeType (being built).
#include "platform/drawing/Font.h"

namespace pxterm {

struct Font::Impl {
  FontRequest request;
};
class FontFaces {};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;
const FontRequest& Font::Request() const { return impl_->request; }
int Font::Height() const { return impl_->request.height; }
int Font::Ascent() const { return impl_->request.height; }
int Font::AverageWidth() const { return impl_->request.width; }
int Font::Advance(unsigned char) const { return impl_->request.width; }
int Font::TextWidth(std::string_view text) const { return static_cast<int>(text.size()) * AverageWidth(); }
void Font::DrawChar(Surface&, const Rect&, int, int, unsigned char, Colour, Colour, bool) const {}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;
bool FontLibrary::Open(const std::string&, const std::string&) { return false; }
bool FontLibrary::IsOpen() const { return false; }
std::unique_ptr<Font> FontLibrary::CreateFont(const FontRequest&) const { return nullptr; }
std::string SystemBoldFacePath() { return std::string(); }
void DrawCharCell(Surface&, const Font&, int, int, int, int, unsigned char, Colour, Colour) {}
void DrawText(Surface&, const Font&, int, int, int, int, std::string_view, Colour, Colour) {}

}  // namespace pxterm
