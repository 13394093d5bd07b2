/*
 * Builds the parts of an embedded PDF font from a face the pages have drawn with. The glyphs used
 * are read from the face's advanceOf and unicodeOf tables, which fill as text is drawn, so the
 * calls belong after the last text: a glyph met later would be missing. Glyph numbers tie the font
 * file, the widths and the character map to the page contents, and stay the same throughout.
 */
#include "report/FontEmbedding.h"

#include "report/FontFaces.h"
#include "report/PdfSyntax.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <algorithm>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace report::embedding {

namespace {

// The mark a glyph's advance holds until a character leads to it. FontFace::lookUp clamps real
// advances to 0xFFFE, so none can equal it.
constexpr quint16 unused = 0xFFFF;

// `what` comes untranslated, marked at the call by QT_TRANSLATE_NOOP, and is looked up only here.
[[noreturn]] void fontFailed(const char *what, const FontFace &face)
{
    throw vcl::Exception(
        QCoreApplication::translate("report::ReportRender", what).arg(QString::fromLocal8Bit(face.file)));
}

} // namespace

std::string subsetFile(const FontFace &face)
{
    const hb::Blob blob(hb_blob_create_from_file_or_fail(face.file.constData()));
    if (!blob)
        fontFailed(QT_TRANSLATE_NOOP("report::ReportRender", "the font file '%1' could not be read"), face);
    const hb::Face source(hb_face_create(blob.get(), uint(face.index)));
    const hb::SubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        fontFailed(QT_TRANSLATE_NOOP("report::ReportRender", "the font file '%1' could not be embedded"), face);
    hb_set_t *glyphSet = hb_subset_input_glyph_set(input.get());
    hb_set_t *unicodeSet = hb_subset_input_unicode_set(input.get());
    // Glyph 0 stands for characters the font lacks and is kept even when no text led to it.
    hb_set_add(glyphSet, 0);
    for (size_t gid = 0; gid < face.advanceOf.size(); ++gid) {
        if (face.advanceOf[gid] != unused) {
            hb_set_add(glyphSet, hb_codepoint_t(gid));
            // Zero means that no code point was recorded, as for glyph 0.
            if (face.unicodeOf[gid])
                hb_set_add(unicodeSet, face.unicodeOf[gid]);
        }
    }
    // The pages already hold glyph numbers. Without RETAIN_GIDS the subset would be renumbered and
    // the text would show other letters.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    const hb::Face subset(hb_subset_or_fail(source.get(), input.get()));
    if (!subset)
        fontFailed(QT_TRANSLATE_NOOP("report::ReportRender", "the font file '%1' could not be embedded"), face);
    // The blob owns the bytes, so they are copied into the string before it goes.
    const hb::Blob bytes(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char *data = hb_blob_get_data(bytes.get(), &length);
    return std::string(data, length);
}

std::string baseFont(const FontFace &face, size_t seed)
{
    // The whole table is hashed, unused marks included, so another set of glyphs changes the
    // input.
    seed = qHash(QByteArrayView(reinterpret_cast<const char *>(face.advanceOf.data()),
                     qsizetype(face.advanceOf.size() * sizeof(quint16))),
        seed);
    std::string out;
    // Base 26, lowest digit first: 28 gives C (28 % 26 = 2), then B, then four times A, so CBAAAA.
    for (int i = 0; i < 6; ++i, seed /= 26)
        out += char('A' + seed % 26);
    const char *psName = FT_Get_Postscript_Name(face.ft.get());
    return out + '+' + pdf::name(psName ? psName : "Font");
}

std::string descriptor(const FontFace &face, const std::string &baseFont, int fileObject)
{
    FT_Face ft = face.ft.get();
    // Descriptor metrics are in thousandths of the em: an ascender of 1901 at 2048 units becomes
    // 928.
    const double k = 1000.0 / face.unitsPerEm;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    // The OS/2 table has sCapHeight only from version 2 on; the ascender stands in when it is
    // missing or zero.
    const double capHeight = os2 && os2->version >= 2 && os2->sCapHeight ? os2->sCapHeight : ft->ascender;
    // The angle is 16.16 fixed point: -786432 means -12 degrees.
    const double italicAngle = post ? post->italicAngle / 65536.0 : 0;
    std::string d("<< /Type /FontDescriptor /FontName /");
    d.append(baseFont).append(" /Flags ");
    pdf::appendInt(d, 32 | (italicAngle != 0 ? 64 : 0));
    d.append(" /FontBBox [");
    for (FT_Pos v : { ft->bbox.xMin, ft->bbox.yMin, ft->bbox.xMax, ft->bbox.yMax }) {
        d += ' ';
        pdf::appendNumber(d, double(v) * k, 0);
    }
    d.append(" ] /ItalicAngle ");
    pdf::appendNumber(d, italicAngle);
    d.append(" /Ascent ");
    pdf::appendNumber(d, ft->ascender * k, 0);
    d.append(" /Descent ");
    pdf::appendNumber(d, ft->descender * k, 0);
    d.append(" /CapHeight ");
    pdf::appendNumber(d, capHeight * k, 0);
    d.append(" /StemV 80 /FontFile2 ");
    pdf::appendInt(d, fileObject);
    d.append(" 0 R >>");
    return d;
}

std::string widths(const FontFace &face)
{
    const double k = 1000.0 / face.unitsPerEm;
    std::string c("[");
    // No step in the loop head: either branch moves gid on. With 1000 units per em and glyphs 3, 4
    // and 7 used, the result is [ 3 [ 500 600 ] 7 [ 250 ] ].
    for (size_t gid = 0; gid < face.advanceOf.size();) {
        if (face.advanceOf[gid] == unused) {
            ++gid;
            continue;
        }
        c += ' ';
        pdf::appendInt(c, qint64(gid));
        c.append(" [");
        for (; gid < face.advanceOf.size() && face.advanceOf[gid] != unused; ++gid) {
            c += ' ';
            pdf::appendNumber(c, face.advanceOf[gid] * k, 3);
        }
        c.append(" ]");
    }
    c.append(" ]");
    return c;
}

std::string toUnicode(const FontFace &face)
{
    std::string cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    std::vector<size_t> mapped;
    // Glyph 0 is left out, as it can stand for many characters.
    for (size_t gid = 1; gid < face.unicodeOf.size(); ++gid) {
        if (face.unicodeOf[gid] && face.advanceOf[gid] != unused)
            mapped.push_back(gid);
    }
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        pdf::appendInt(cmap, qint64(end - start));
        cmap.append(" beginbfchar\n");
        for (size_t i = start; i < end; ++i) {
            cmap += '<';
            pdf::appendHex16(cmap, uint(mapped[i]));
            cmap.append("> <");
            const char32_t code = face.unicodeOf[mapped[i]];
            // The target is UTF-16, so a character beyond the BMP takes two units: U+1F600 is
            // written D83DDE00.
            if (code >= 0x10000) {
                pdf::appendHex16(cmap, QChar::highSurrogate(code));
                pdf::appendHex16(cmap, QChar::lowSurrogate(code));
            } else {
                pdf::appendHex16(cmap, uint(code));
            }
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return cmap;
}

} // namespace report::embedding
