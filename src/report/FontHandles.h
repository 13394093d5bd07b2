/*
 * Wraps the raw handles of FreeType, HarfBuzz and fontconfig in unique_ptr types, so that they are
 * released on every way out of a function, exceptions included. A null handle never reaches a
 * deleter, so the result of a failed create call can be wrapped first and tested afterwards.
 */
#pragma once

// Owners of the font libraries' handles, each freed by its library's own function.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <hb-subset.h>
#include <hb.h>
#include <memory>
#include <type_traits>
#include FT_FREETYPE_H

namespace report {

namespace ft {
// This also closes the faces still open in the library, so a Library must outlive its Faces.
struct DoneLibrary
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct DoneFace
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, DoneLibrary>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, DoneFace>;
} // namespace ft

namespace hb {
// HarfBuzz counts references: this drops the owner's one.
struct DestroyBlob
{
    void operator()(hb_blob_t *blob) const { hb_blob_destroy(blob); }
};
struct DestroyFace
{
    void operator()(hb_face_t *face) const { hb_face_destroy(face); }
};
struct DestroySubsetInput
{
    void operator()(hb_subset_input_t *input) const { hb_subset_input_destroy(input); }
};
using Blob = std::unique_ptr<hb_blob_t, DestroyBlob>;
using Face = std::unique_ptr<hb_face_t, DestroyFace>;
using SubsetInput = std::unique_ptr<hb_subset_input_t, DestroySubsetInput>;
} // namespace hb

namespace fc {
struct DestroyPattern
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, DestroyPattern>;
} // namespace fc

} // namespace report
