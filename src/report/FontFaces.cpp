/*
 * Finds the font file for a family and style and reads glyphs and advances from it. A request is
 * answered from the earlier ones if it can be; otherwise fontconfig names a file, and a face
 * already open on that file is shared or a new one opened. Each face then caches what it learns of
 * a character and marks the glyph as used, which is the record the PDF embedding works from.
 */
#include "report/FontFaces.h"

#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <algorithm>
#include FT_ADVANCES_H

namespace report {

// The slow path of glyph(): a BMP character comes here until its slot is filled, one beyond the
// BMP each time, to be answered from the hash.
quint32 FontFace::lookUp(char32_t code)
{
    quint32 *slot = code < 0x10000 ? &bmp[code] : nullptr;
    if (!slot) {
        auto it = astral.constFind(code);
        if (it != astral.constEnd())
            return *it;
    }
    const FT_UInt gid = FT_Get_Char_Index(ft.get(), code);
    FT_Fixed advance = 0;
    // Unscaled, so the advance is in font units and serves every text size.
    FT_Get_Advance(ft.get(), gid, FT_LOAD_NO_SCALE, &advance);
    // Glyph 36 with advance 1366 packs to 0x00240556. The clamp to 0xFFFE keeps the value from
    // equalling `unknown` and the advance from equalling the unused mark.
    const quint32 value = (quint32(gid) << 16) | quint32(std::clamp<FT_Fixed>(advance, 0, 0xFFFE));
    if (gid < unicodeOf.size()) {
        // When several characters share a glyph, the first one met keeps it, and copied text
        // yields that one.
        if (gid != 0 && unicodeOf[gid] == 0)
            unicodeOf[gid] = code;
        advanceOf[gid] = quint16(value & 0xFFFF);
    }
    if (slot)
        *slot = value;
    else
        astral.insert(code, value);
    return value;
}

namespace {

// The family as fontconfig finds it (regular, bold, italic: the family's own style files); an empty
// file name when nothing scalable answers to it.
std::pair<QByteArray, int> matchFont(const QString &family, bool bold, bool italic)
{
    const fc::Pattern owned(FcPatternCreate());
    FcPattern *pattern = owned.get();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8 *>("TrueType"));
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const fc::Pattern matched(FcFontMatch(nullptr, pattern, &result));
    FcPattern *match = matched.get();
    std::pair<QByteArray, int> found;
    if (!match)
        return found;
    // fontconfig always answers with something; only the family asked for counts.
    bool sameFamily = false;
    FcChar8 *value = nullptr;
    // A font can carry several family names; one that matches, in any case, is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        sameFamily = sameFamily
            || QString::fromUtf8(reinterpret_cast<const char *>(value)).compare(family, Qt::CaseInsensitive) == 0;
    FcChar8 *format = nullptr;
    // The format in the request is only a preference, so the answer is checked as well.
    const bool trueType = FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch
        && qstrcmp(reinterpret_cast<const char *>(format), "TrueType") == 0;
    FcChar8 *file = nullptr;
    int index = 0;
    if (sameFamily && trueType && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The name is copied, since `file` points into the pattern freed on return.
        found = { QByteArray(reinterpret_cast<const char *>(file)), index };
    }
    return found;
}

} // namespace

FontFace *FontFaces::faceFor(const QString &family, bool bold, bool italic)
{
    for (const Resolved &r : m_resolved) {
        if (r.bold == bold && r.italic == italic && r.family == family)
            return r.face;
    }
    auto [file, index] = matchFont(family, bold, italic);
    if (file.isEmpty())
        std::tie(file, index) = matchFont(QStringLiteral("DejaVu Sans"), bold, italic);
    if (file.isEmpty())
        throw vcl::Exception(QCoreApplication::translate("report::ReportRender",
            "no font file for the family '%1' nor for DejaVu Sans; install the fonts-dejavu-core package")
                                 .arg(family));
    FontFace *face = nullptr;
    // Different requests can end at the same file, as when two missing families both fall back.
    // Sharing the face embeds it once.
    for (const auto &f : m_faces) {
        if (f->file == file && f->index == index)
            face = f.get();
    }
    if (!face)
        face = open(file, index);
    // The pointer stays valid while m_faces grows: the vector moves its unique_ptrs, not the
    // faces.
    m_resolved.push_back({ family, bold, italic, face });
    return face;
}

FontFace *FontFaces::open(const QByteArray &file, int index)
{
    if (!m_library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            throw vcl::Exception(
                QCoreApplication::translate("report::ReportRender", "the font library did not start"));
        m_library.reset(library);
    }
    auto face = std::make_unique<FontFace>();
    face->file = file;
    face->index = index;
    FT_Face opened = nullptr;
    const bool read = FT_New_Face(m_library.get(), file.constData(), index, &opened) == 0;
    // Owned before the check, so that a font opened but refused is closed by the throw.
    face->ft.reset(opened);
    if (!read || !FT_IS_SFNT(face->ft)) {
        throw vcl::Exception(QCoreApplication::translate("report::ReportRender", "the font file '%1' could not be read")
                                 .arg(QString::fromLocal8Bit(file)));
    }
    // At least 1, because text scaling and the embedding divide by it.
    face->unitsPerEm = std::max<int>(face->ft->units_per_EM, 1);
    face->bmp.assign(0x10000, FontFace::unknown);
    face->unicodeOf.assign(size_t(face->ft->num_glyphs), 0);
    face->advanceOf.assign(size_t(face->ft->num_glyphs), 0xFFFF);
    // Taken before the push, so it is the face's index in m_faces; PdfWriter finds its embedding
    // by it.
    face->number = m_faces.size();
    m_faces.push_back(std::move(face));
    return m_faces.back().get();
}

} // namespace report
