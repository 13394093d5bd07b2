#pragma once

#include <string>

namespace report {

struct FontFace;

// What a PDF embeds of a face: the parts of its Type0 font, given the glyphs the pages used. The
// object writer numbers and writes them.
namespace embedding {

// The font file cut to the glyphs used, keeping their numbers so that the pages written earlier
// stay valid. Raises vcl::Exception naming the file when it cannot be read or cut.
std::string subsetFile(const FontFace &face);
// The subset's name: six capitals from the glyphs it holds (so different subsets differ, `seed`
// telling apart the same glyphs of two writers), a plus and the face's PostScript name.
std::string baseFont(const FontFace &face, size_t seed);
// The FontDescriptor dictionary, its file being object `fileObject`.
std::string descriptor(const FontFace &face, const std::string &baseFont, int fileObject);
// The /W array: the widths of the glyphs used, in runs of consecutive glyph numbers.
std::string widths(const FontFace &face);
// The ToUnicode CMap: the character each glyph used shows, so readers can search and copy.
std::string toUnicode(const FontFace &face);

} // namespace embedding

} // namespace report
