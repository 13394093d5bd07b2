#pragma once

#include "report/FontHandles.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace report {

// One font file as FreeType reads it: the glyph and advance of each character met so far, and
// which glyphs were used (a PDF embeds those).
struct FontFace
{
    QByteArray file;
    int index = 0;
    ft::Face ft;
    int unitsPerEm = 1000;
    size_t number = 0; // in the FontFaces that opened it
    // Per BMP code point: glyph << 16 | advance in font units; unknown until first met.
    std::vector<quint32> bmp;
    QHash<char32_t, quint32> astral;
    std::vector<char32_t> unicodeOf; // per glyph: the code point it shows
    std::vector<quint16> advanceOf; // per glyph, in font units; 0xFFFF while unused

    static constexpr quint32 unknown = 0xFFFFFFFFu;

    // The character's glyph << 16 | its advance in font units. Inline for the characters met
    // before: every character of every page comes here.
    quint32 glyph(char32_t code)
    {
        if (code < 0x10000 && bmp[code] != unknown)
            return bmp[code];
        return lookUp(code);
    }

private:
    quint32 lookUp(char32_t code);
};

// The faces of the fonts a report names, found through fontconfig: the family's own style files,
// DejaVu Sans for a family that has none. The layout measures with them what the PDF draws with.
class FontFaces
{
public:
    FontFaces() = default;
    FontFaces(const FontFaces &) = delete;
    FontFaces &operator=(const FontFaces &) = delete;

    // Raises vcl::Exception when neither the family nor DejaVu Sans has a scalable file.
    FontFace *faceFor(const QString &family, bool bold, bool italic);
    const std::vector<std::unique_ptr<FontFace>> &faces() const { return m_faces; }

private:
    FontFace *open(const QByteArray &file, int index);

    struct Resolved
    {
        QString family;
        bool bold, italic;
        FontFace *face;
    };
    ft::Library m_library; // outlives the faces below
    std::vector<std::unique_ptr<FontFace>> m_faces;
    std::vector<Resolved> m_resolved;
};

} // namespace report
