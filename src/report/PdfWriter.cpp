/*
 * Writes a report as a PDF, page by page. Each page passes through beginPage, draw and endPage,
 * which sends its content to the device; finish then writes what depends on all pages: page count
 * texts, fonts, page tree and cross-reference table. Private holds what these steps share, such as
 * the byte position, the object offsets and the faces used. writePdfRun feeds the writer on a
 * second thread while the layout runs, writePdfPages on the caller's own; both write a PartialFile
 * and commit it only when the writer reports no failure.
 */
#include "report/PdfWriter.h"

#include "report/FontEmbedding.h"
#include "report/FontFaces.h"
#include "report/PartialFile.h"
#include "report/PdfSyntax.h"
#include "report/ReportRun.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QScopeGuard>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <zlib.h>

namespace report {

namespace {

// PDF measures in points, 72 to the inch, and the report in millimetres: 210 mm are 595.28 points.
constexpr double ptPerMm = 72.0 / 25.4;

using pdf::appendHex16;
using pdf::appendInt;
using pdf::appendNumber;

// A text string of the Info dictionary: UTF-16BE with its byte order mark, in hex.
std::string textString(const QString &text)
{
    // "Aé" becomes <FEFF004100E9>. A character beyond the BMP passes as its two surrogates.
    std::string out("<FEFF");
    for (QChar c : text)
        appendHex16(out, c.unicode());
    out += '>';
    return out;
}

// One zlib stream a level, set up once and reset for each PDF stream: setting one up costs more
// than compressing a page's content. The output buffer is kept too.
class Deflater
{
public:
    // `data` compressed at `level` (1 to 9), valid until the next call.
    std::string_view pack(std::string_view data, int level)
    {
        // Made on the first use of a level; after that a reset keeps zlib's memory and the level.
        Stream &stream = m_streams[size_t(level)];
        if (!stream) {
            auto fresh = std::make_unique<z_stream>();
            // Held by a plain unique_ptr until the set-up works: EndStream would call deflateEnd
            // on a stream that was never set up.
            if (deflateInit(fresh.get(), level) != Z_OK)
                failed();
            stream.reset(fresh.release());
        } else if (deflateReset(stream.get()) != Z_OK) {
            failed();
        }
        z_stream *z = stream.get();
        // With room for the worst case, one deflate call finishes the data, so a result other than
        // Z_STREAM_END is a failure.
        const size_t bound = deflateBound(z, uLong(data.size()));
        if (m_out.size() < bound)
            m_out.resize(bound);
        // The cast is for zlib's pointer type; the input is only read.
        z->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        z->avail_in = uInt(data.size());
        z->next_out = reinterpret_cast<Bytef *>(m_out.data());
        z->avail_out = uInt(m_out.size());
        if (deflate(z, Z_FINISH) != Z_STREAM_END)
            failed();
        // The length is the buffer less what zlib left: 1000 bytes with 700 left over make a
        // result of 300.
        return std::string_view(m_out.data(), m_out.size() - z->avail_out);
    }

private:
    [[noreturn]] static void failed()
    {
        throw vcl::Exception(QCoreApplication::translate("report::ReportRender", "the page could not be compressed"));
    }

    // A stream set up by deflateInit, ended and freed together.
    struct EndStream
    {
        void operator()(z_stream *stream) const
        {
            // deflateEnd frees zlib's inner buffers, delete the struct itself.
            deflateEnd(stream);
            delete stream;
        }
    };
    using Stream = std::unique_ptr<z_stream, EndStream>;
    // Indexed by level. Slot 0 stays empty, because writeStream does not compress at level 0.
    std::array<Stream, 10> m_streams;
    std::string m_out;
};

} // namespace

struct PdfWriter::Private
{
    QIODevice &out;
    // Bytes written so far, counted here because the cross-reference table needs the offset of
    // each object.
    qint64 position = 0;
    // Stays set after the first failed write, and later writes are then dropped.
    bool failed = false;
    double pageWidth, pageHeight; // points
    QString title, creator;

    std::vector<qint64> offsets { 0 }; // per object number; 0 is the free list's head
    static constexpr int catalogObject = 1, pagesObject = 2, infoObject = 3;
    // In drawing order, which becomes the order of the sheets.
    std::vector<int> pageObjects;

    FontFaces fonts;
    Deflater deflater;
    // Per face of `fonts`: its Type0 font, reserved when the face is first drawn, and its name on
    // the pages.
    struct Embedding
    {
        // 0 until the face is first used; no font can get that number, as entry 0 of `offsets` is
        // taken from the start.
        int objectNumber = 0;
        std::string resourceName;
    };
    // Indexed by FontFace::number, as is pageUsesFace; faceFor grows both together.
    std::vector<Embedding> embeddings;

    // The page being drawn and the graphics state its content has set so far.
    std::string content;
    std::vector<bool> pageUsesFace;
    // These mirror what the content stream has already set, so that a font or line width is
    // written only on a change. The -1 matches no real value and forces the first one out.
    const FontFace *currentFace = nullptr;
    double currentSize = -1;
    double currentLineWidth = -1;
    bool inPage = false;

    // The page count texts, until the count is known: their elements (each with its font's index
    // in lateFonts), and per page that has some its second content stream and where its own start.
    ReportPage late;
    std::vector<FontSpec> lateFonts;
    struct LateStream
    {
        int objectNumber;
        int from;
    };
    std::vector<LateStream> lateStreams;
    // The size of `late` when the page began; elements from there on are this page's.
    int pageLateFrom = 0;

    Private(QIODevice &device)
        : out(device)
    {
    }

    void write(std::string_view bytes)
    {
        if (failed)
            return;
        // A device that takes only part of the bytes counts as failed too.
        if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            failed = true;
        position += qint64(bytes.size());
    }

    int reserveObject()
    {
        // The number is given out before the object exists, so that others can refer to it;
        // beginObject fills in the offset.
        offsets.push_back(0);
        return int(offsets.size()) - 1;
    }

    void beginObject(int number, std::string &into)
    {
        // `into` may already hold bytes not yet written, so they count towards the offset.
        // Whatever it holds must be the next thing written.
        offsets[size_t(number)] = position + qint64(into.size());
        appendInt(into, number);
        into.append(" 0 obj\n");
    }

    void writeObject(int number, std::string_view body)
    {
        std::string bytes;
        beginObject(number, bytes);
        bytes.append(body).append("\nendobj\n");
        write(bytes);
    }

    // Level 0 writes the data as it is: a few bytes gain nothing from zlib, which costs its set-up.
    void writeStream(int number, std::string_view data, std::string_view extra, int level)
    {
        // At a level above 0 this is a view into the deflater's buffer, so it must be written
        // before the next pack().
        const std::string_view packed = level > 0 ? deflater.pack(data, level) : data;
        std::string head;
        beginObject(number, head);
        head.append("<< /Length ");
        appendInt(head, qint64(packed.size()));
        if (level > 0)
            head.append(" /Filter /FlateDecode");
        // `extra` holds further dictionary entries and brings its own leading space.
        head.append(extra).append(" >>\nstream\n");
        write(head);
        write(packed);
        // /Length covers the data alone, not the line break before endstream.
        write("\nendstream\nendobj\n");
    }

    FontFace *faceFor(const FontSpec &spec)
    {
        FontFace *face = fonts.faceFor(
            spec.family, spec.style.testFlag(TReportEnums::fsBold), spec.style.testFlag(TReportEnums::fsItalic));
        // A face new to the writer gets its entries here: face 0 is named F1, face 1 F2.
        while (embeddings.size() <= face->number) {
            embeddings.push_back({ 0, "F" + std::to_string(embeddings.size() + 1) });
            pageUsesFace.push_back(false);
        }
        return face;
    }

    void setLineWidth(double width)
    {
        if (width == currentLineWidth)
            return;
        currentLineWidth = width;
        appendNumber(content, width, 3);
        content.append(" w\n");
    }

    // The face of `spec`, embedded and named in the page's resources.
    FontFace *useFace(const FontSpec &spec)
    {
        FontFace *face = faceFor(spec);
        // Only the number is settled now. The font is written in finish(), when all its glyphs are
        // known.
        if (!embeddings[face->number].objectNumber)
            embeddings[face->number].objectNumber = reserveObject();
        pageUsesFace[face->number] = true;
        return face;
    }

    // Keeps the whole element rather than a gap in the page, because the width of the count
    // decides where centred or right-aligned text starts.
    void drawLater(PlacedElement element, const FontSpec &spec)
    {
        // endPage writes the page's font resources before this text is drawn, so the face has to
        // be registered now.
        useFace(spec);
        auto it = std::find(lateFonts.begin(), lateFonts.end(), spec);
        if (it == lateFonts.end())
            it = lateFonts.insert(lateFonts.end(), spec);
        // From here on the index refers to lateFonts, not to the document's fonts.
        element.font = quint16(it - lateFonts.begin());
        late.add(element);
    }

    void writeLateStreams(const QString &pageCount)
    {
        for (size_t s = 0; s < lateStreams.size(); ++s) {
            // Elements lie in page order, so a stream ends where the next begins: starts 0 and 2
            // with five elements give 0 to 1 and 2 to 4.
            const int end = s + 1 < lateStreams.size() ? lateStreams[s + 1].from : late.size();
            content.clear();
            // The font last set belongs to another stream, so each of these sets its own.
            currentFace = nullptr;
            currentSize = -1;
            for (int i = lateStreams[s].from; i < end; ++i) {
                PlacedElement e = late.element(i);
                e.text.replace(ReportDocument::pageCountMarker(), pageCount);
                drawText(e, lateFonts[e.font]);
            }
            writeStream(lateStreams[s].objectNumber, content, {}, 0);
        }
        late = ReportPage();
        lateStreams.clear();
    }

    void drawText(const PlacedElement &element, const FontSpec &spec)
    {
        FontFace *face = useFace(spec);
        Embedding &embedding = embeddings[face->number];
        // Declared out here because `text` may become a view of it.
        QString normalized;
        QStringView text = element.text;
        // Decomposed accents (from outside input) are composed so each letter is one glyph.
        if (std::any_of(
                text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x300 && c.unicode() < 0x370; })) {
            normalized = element.text.normalized(QString::NormalizationForm_C);
            text = normalized;
        }
        // The glyph numbers, two bytes each, as a literal string: binary deflates much faster than
        // hex. A backslash escapes the bytes a literal string would read otherwise (a bare CR reads
        // as a LF).
        QVarLengthArray<char, 512> buffer(text.size() * 4);
        // Four bytes for each UTF-16 unit is the worst case: two glyph bytes, both escaped.
        char *const glyphs = buffer.data();
        char *end = glyphs;
        const auto put = [&end](uchar byte) {
            // Glyph 40 is the bytes 00 28, and 28 is an opening bracket, so 00 5C 28 is written.
            if (byte == '(' || byte == ')' || byte == '\\')
                *end++ = '\\';
            else if (byte == '\r') {
                *end++ = '\\';
                byte = 'r';
            }
            *end++ = char(byte);
        };
        qint64 advance = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t code = text[i].unicode();
            // A surrogate pair is joined into one character; a lone surrogate is looked up as it
            // stands.
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                code = QChar::surrogateToUcs4(char16_t(code), text[i].unicode());
            } else if (code == '\n' || code == '\r' || code == '\t')
                code = ' '; // one line, as the preview shows it
            const quint32 g = face->glyph(code);
            // The glyph is the upper half, high byte first, as Identity-H reads it; the lower half
            // is the advance. 0x00240556 puts 00 24 and adds 1366.
            put(uchar(g >> 24));
            put(uchar(g >> 16));
            advance += g & 0xFFFF;
        }
        if (end == glyphs)
            return;
        const double size = spec.size;
        // Points per font unit: at size 10 and 2048 units per em, an advance of 4096 is 20 points
        // wide.
        const double scale = size / face->unitsPerEm;
        const double width = advance * scale;
        const double left = element.left * ptPerMm;
        const double boxWidth = element.width * ptPerMm;
        // The text is not clipped: right-aligned text of 60 points in a box of 50 starts 10 points
        // left of the box.
        double x = left;
        if (element.alignment == vcl::TAlignmentEnums::taRightJustify)
            x = left + boxWidth - width;
        else if (element.alignment == vcl::TAlignmentEnums::taCenter)
            x = left + (boxWidth - width) / 2;
        // Centred vertically on the font's ascent and descent, as the preview places it.
        const double ascent = face->ft->ascender * scale;
        // FreeType gives the descender as a negative number below the baseline, hence the sign.
        const double descent = -face->ft->descender * scale;
        const double top = element.top * ptPerMm;
        // PDF counts y upwards from the foot of the page. With a page of 800, top 100, height 20,
        // ascent 9 and descent 3, the gap above is 4 and the baseline 800 - (100 + 4 + 9) = 687.
        const double baseline = pageHeight - (top + (element.height * ptPerMm - (ascent + descent)) / 2 + ascent);

        content.append("BT");
        // The font set by Tf outlasts ET, so it is repeated only when face or size changes.
        if (face != currentFace || size != currentSize) {
            currentFace = face;
            currentSize = size;
            content.append(" /").append(embedding.resourceName).append(" ");
            appendNumber(content, size);
            content.append(" Tf");
        }
        content += ' ';
        appendNumber(content, x);
        content += ' ';
        appendNumber(content, baseline);
        // BT starts again at the origin, so Td gives the place on the page itself. The glyphs are
        // appended by length because they can contain zero bytes.
        content.append(" Td (").append(glyphs, end - glyphs).append(") Tj ET\n");

        if (spec.style.testFlag(TReportEnums::fsUnderline)) {
            // At least one font unit, so that a font stating no thickness still gets a line.
            const double thickness = std::max<double>(face->ft->underline_thickness, 1) * scale;
            // FreeType gives the middle of the underline, while the rectangle starts at its lower
            // edge.
            const double y = baseline + face->ft->underline_position * scale - thickness / 2;
            appendNumber(content, x);
            content += ' ';
            appendNumber(content, y);
            content += ' ';
            appendNumber(content, width);
            content += ' ';
            appendNumber(content, thickness, 3);
            content.append(" re f\n");
        }
    }

    // Writes the five objects of one font. `objectNumber` was reserved at first use and the pages
    // already refer to it, so the Type0 dictionary must take that number; the other four are
    // reserved as they are written.
    void writeFont(const FontFace &face, int objectNumber)
    {
        const std::string file = embedding::subsetFile(face);
        // The object number differs for each font of the file, so it serves as the seed of the
        // name.
        const std::string baseFont = embedding::baseFont(face, size_t(objectNumber));
        const int fileObject = reserveObject();
        std::string extra(" /Length1 ");
        // /Length1 is the size of the font file before compression, whereas /Length is the packed
        // size.
        appendInt(extra, qint64(file.size()));
        writeStream(fileObject, file, extra, 6);
        const int descriptorObject = reserveObject();
        writeObject(descriptorObject, embedding::descriptor(face, baseFont, fileObject));

        const int cidObject = reserveObject();
        std::string c("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /");
        c.append(baseFont).append(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
        c.append(" /FontDescriptor ");
        appendInt(c, descriptorObject);
        // Identity makes the code in the page the glyph number in the file, which holds because
        // the subset keeps its numbers.
        c.append(" 0 R /CIDToGIDMap /Identity /W ").append(embedding::widths(face)).append(" >>");
        writeObject(cidObject, c);

        const int cmapObject = reserveObject();
        writeStream(cmapObject, embedding::toUnicode(face), {}, 6);

        std::string t("<< /Type /Font /Subtype /Type0 /BaseFont /");
        t.append(baseFont).append(" /Encoding /Identity-H /DescendantFonts [");
        appendInt(t, cidObject);
        t.append(" 0 R] /ToUnicode ");
        appendInt(t, cmapObject);
        t.append(" 0 R >>");
        writeObject(objectNumber, t);
    }
};

PdfWriter::PdfWriter(QIODevice &out, QSizeF pageSize, const QString &title, const QString &creator)
    : d(std::make_unique<Private>(out))
{
    d->pageWidth = pageSize.width() * ptPerMm;
    d->pageHeight = pageSize.height() * ptPerMm;
    d->title = title;
    d->creator = creator;
    // Entries 1 to 3 are set aside, so the first number reserveObject gives is 4 and pages can
    // name object 2 as their parent before it is written.
    d->offsets.resize(4); // the catalog, the page tree and the Info dictionary, written at the end
    // The second line is a PDF comment with bytes above 127, by which programs take the file for
    // binary.
    d->write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    d->content.reserve(64 * 1024);
}

PdfWriter::~PdfWriter() = default;

bool PdfWriter::ok() const
{
    return !d->failed;
}

void PdfWriter::beginPage(int page)
{
    Q_UNUSED(page)
    d->content.clear();
    // Each page lists its own fonts and starts from PDF's default graphics state, so nothing
    // carries over from the page before.
    std::fill(d->pageUsesFace.begin(), d->pageUsesFace.end(), false);
    d->currentFace = nullptr;
    d->currentSize = -1;
    d->currentLineWidth = -1;
    d->inPage = true;
    d->pageLateFrom = d->late.size();
}

void PdfWriter::draw(const PlacedElement &element, const FontSpec &font)
{
    const double left = element.left * ptPerMm;
    // Flipped, because the report measures down from the top edge and PDF up from the bottom.
    const double top = d->pageHeight - element.top * ptPerMm;
    const double width = element.width * ptPerMm;
    const double height = element.height * ptPerMm;
    std::string &c = d->content;
    switch (element.kind) {
    case PlacedElement::Kind::Text:
        // Only the first character of the marker is looked for, which spares a string search for
        // each text.
        if (element.text.contains(ReportDocument::pageCountMarker().front())) // one character
            d->drawLater(element, font);
        else if (!element.text.isEmpty())
            d->drawText(element, font);
        return;
    case PlacedElement::Kind::HorizontalLine:
    case PlacedElement::Kind::VerticalLine:
        // A negative pen counts as 0, which PDF draws as the thinnest line the device can show.
        d->setLineWidth(std::max(0.0, double(element.penWidth)) * ptPerMm);
        appendNumber(c, left);
        c += ' ';
        appendNumber(c, top);
        c.append(" m ");
        appendNumber(c, element.kind == PlacedElement::Kind::HorizontalLine ? left + width : left);
        c += ' ';
        appendNumber(c, element.kind == PlacedElement::Kind::HorizontalLine ? top : top - height);
        c.append(" l S\n");
        return;
    case PlacedElement::Kind::Rectangle:
        d->setLineWidth(std::max(0.0, double(element.penWidth)) * ptPerMm);
        appendNumber(c, left);
        c += ' ';
        // A PDF rectangle starts at its lower left corner, hence the top less the height.
        appendNumber(c, top - height);
        c += ' ';
        appendNumber(c, width);
        c += ' ';
        appendNumber(c, height);
        c.append(" re S\n");
        return;
    }
}

void PdfWriter::endPage()
{
    // A second call, or one without beginPage, writes nothing.
    if (!d->inPage)
        return;
    d->inPage = false;
    const int contentObject = d->reserveObject();
    d->writeStream(contentObject, d->content, {}, 1);
    const int pageObject = d->reserveObject();
    std::string page("<< /Type /Page /Parent 2 0 R /Resources << /ProcSet [/PDF /Text] /Font <<");
    for (size_t i = 0; i < d->embeddings.size(); ++i) {
        // Includes the faces of texts kept for later, which drawLater marked.
        if (d->pageUsesFace[i]) {
            page.append(" /").append(d->embeddings[i].resourceName).append(" ");
            appendInt(page, d->embeddings[i].objectNumber);
            page.append(" 0 R");
        }
    }
    page.append(" >> >> /Contents ");
    // The second stream is named here and written by finish(). A reader joins the streams of the
    // array in order, so the late texts are painted after the rest of the page.
    if (d->late.size() > d->pageLateFrom) {
        const int lateObject = d->reserveObject();
        d->lateStreams.push_back({ lateObject, d->pageLateFrom });
        page += '[';
        appendInt(page, contentObject);
        page.append(" 0 R ");
        appendInt(page, lateObject);
        page.append(" 0 R]");
    } else {
        appendInt(page, contentObject);
        page.append(" 0 R");
    }
    page.append(" >>");
    d->writeObject(pageObject, page);
    d->pageObjects.push_back(pageObject);
}

void PdfWriter::finish(const QString &pageCount)
{
    if (d->pageObjects.empty()) { // a PDF shows at least one sheet
        beginPage(0);
        endPage();
    }
    // Before the fonts: the count's digits are glyphs of theirs.
    d->writeLateStreams(pageCount);
    // The same index fits both lists, since it is the face's number. Each font is written once,
    // however many pages use it.
    for (size_t i = 0; i < d->embeddings.size(); ++i) {
        if (d->embeddings[i].objectNumber)
            d->writeFont(*d->fonts.faces()[i], d->embeddings[i].objectNumber);
    }

    std::string pages("<< /Type /Pages /MediaBox [0 0 ");
    appendNumber(pages, d->pageWidth);
    pages += ' ';
    appendNumber(pages, d->pageHeight);
    pages.append("] /Count ");
    appendInt(pages, qint64(d->pageObjects.size()));
    pages.append(" /Kids [");
    for (size_t i = 0; i < d->pageObjects.size(); ++i) {
        // A line break before every sixteenth entry keeps the lines short.
        pages.append(i % 16 ? " " : "\n");
        appendInt(pages, d->pageObjects[i]);
        pages.append(" 0 R");
    }
    pages.append("\n] >>");
    d->writeObject(Private::pagesObject, pages);
    d->writeObject(Private::catalogObject, "<< /Type /Catalog /Pages 2 0 R >>");

    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::string info("<< /Title ");
    info.append(textString(d->title)).append(" /Creator ").append(textString(d->creator));
    info.append(" /Producer ").append(textString(d->creator));
    info.append(" /CreationDate (D:").append(now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString()).append("Z) >>");
    d->writeObject(Private::infoObject, info);

    // Taken before the table is written, because startxref must give the table's own offset.
    const qint64 xref = d->position;
    std::string table("xref\n0 ");
    appendInt(table, qint64(d->offsets.size()));
    table.append("\n0000000000 65535 f \n");
    for (size_t i = 1; i < d->offsets.size(); ++i) {
        // An entry must be exactly 20 bytes, since readers reach it by multiplication; the 21st
        // holds snprintf's closing zero. Offset 1234 gives 0000001234 00000 n, a space and a line
        // break.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(d->offsets[i]));
        table.append(entry, 20);
    }
    // The hash in hex is padded to 32 digits, 16 bytes. Both parts of the /ID are equal, as in a
    // file not updated since it was created.
    const std::string id = QByteArray::number(qHash(d->title) ^ size_t(now.toMSecsSinceEpoch()), 16)
                               .rightJustified(32, '0')
                               .toStdString();
    table.append("trailer\n<< /Size ");
    appendInt(table, qint64(d->offsets.size()));
    table.append(" /Root 1 0 R /Info 3 0 R /ID [<").append(id).append("> <").append(id).append(">] >>\nstartxref\n");
    appendInt(table, xref);
    table.append("\n%%EOF\n");
    d->write(table);
}

namespace {

// Removes the partial file before raising, so the target is left as it was.
[[noreturn]] void pdfFailed(PartialFile &file, const QString &path, const QString &why)
{
    file.cancelWriting();
    throw vcl::Exception(
        QCoreApplication::translate("report::ReportRender", "The PDF '%1' could not be written: %2").arg(path, why));
}

} // namespace

namespace {

// Pages on their way from the layout to the thread that writes them: a few at a time, so that
// each side waits for the other at most that far ahead and the memory stays flat.
class PageQueue
{
public:
    // Waits for room; false once the writer gave up.
    bool push(ReportPage page)
    {
        std::unique_lock lock(m_mutex);
        // Wakes for an abandoned queue as well, or the layout would wait for room that no one
        // makes.
        m_changed.wait(lock, [this] { return m_pages.size() < room || m_abandoned; });
        if (m_abandoned)
            return false;
        m_pages.push_back(std::move(page));
        // Both sides wait on the one condition, so all are woken and each checks its own.
        m_changed.notify_all();
        return true;
    }
    // Waits for a page; none once the queue is closed and empty.
    std::optional<ReportPage> pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pages.empty() || m_closed; });
        // Pages still queued at close() are handed out first; only then does the writer get none.
        if (m_pages.empty())
            return std::nullopt;
        ReportPage page = std::move(m_pages.front());
        m_pages.pop_front();
        m_changed.notify_all();
        return page;
    }
    // No more pages come.
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }
    // The writer takes no more pages.
    void abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_changed.notify_all();
    }
    bool abandoned()
    {
        const std::lock_guard lock(m_mutex);
        return m_abandoned;
    }

private:
    static constexpr size_t room = 64;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<ReportPage> m_pages;
    bool m_closed = false;
    bool m_abandoned = false;
};

} // namespace

bool writePdfRun(ReportRun &run, const QString &path, const QString &title)
{
    // Declared outside the try, so that it outlives the writer and its errorString() can still be
    // read after a failure.
    PartialFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // Without a file the layout has no use, so the run is stopped before the error is raised.
        run.cancel();
        pdfFailed(file, path, file.errorString());
    }
    QString why;
    try {
        const ReportDocument &document = run.document();
        PdfWriter writer(file, document.pageSize, document.title, QCoreApplication::applicationName());
        // The layout goes on while the pages done are written on a thread of their own; the
        // writer and the file are that thread's until it ends.
        PageQueue queue;
        // An exception must not leave the thread's function, which would end the program; it is
        // kept here and raised again after the join.
        std::exception_ptr writing;
        // The fonts are copied before the thread starts, so the thread does not read `document`
        // while the run goes on.
        std::thread writerThread([&queue, &writer, &writing, fonts = document.fonts] {
            ReportDocument pages;
            pages.fonts = fonts;
            try {
                while (std::optional<ReportPage> page = queue.pop()) {
                    // The document holds one page at a time, and firstPage rises with each so that
                    // the page keeps its number.
                    pages.pages.assign(1, std::move(*page));
                    paintPage(pages, pages.firstPage, writer);
                    ++pages.firstPage;
                    if (!writer.ok())
                        break;
                }
            } catch (...) {
                writing = std::current_exception();
            }
            // Reached on a normal end, a failed write and an exception alike. It frees a layout
            // that is waiting on a full queue.
            queue.abandon();
        });
        // For an exception out of the run: destroying a thread not yet joined ends the program.
        // The queue is closed first, or the writer would wait for pages for ever and the join with
        // it.
        auto join = qScopeGuard([&] {
            queue.close();
            writerThread.join();
        });
        // Each page goes as soon as it is done; a writer that stopped stops the run.
        const QMetaObject::Connection handOver
            = QObject::connect(&run, &ReportRun::pagesAdded, [&](int first, int count) {
                  // Once a push is refused, the remaining pages are dropped and the run is
                  // cancelled.
                  bool taken = true;
                  for (ReportPage &page : run.releasePagesBefore(first + count))
                      taken = taken && queue.push(std::move(page));
                  if (!taken)
                      run.cancel();
              });
        // The connected function refers to locals of this block, so the connection must end before
        // they do.
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(handOver); });
        const bool whole = run.runShowingProgress(title);
        // From the join on, the writer and the file belong to this thread again, and finish() can
        // be called here.
        queue.close();
        writerThread.join();
        join.dismiss();
        // The writer's failures are looked at first: they cancel the run themselves and would
        // otherwise pass for a cancellation by the user.
        if (writing)
            std::rethrow_exception(writing);
        if (!writer.ok())
            why = file.errorString();
        else if (run.failure())
            std::rethrow_exception(run.failure());
        else if (!whole || run.wasCancelled()) {
            // A cancelled run is no error: the target stays as it was and the caller gets false.
            file.cancelWriting();
            return false;
        } else {
            writer.finish(document.pageCountText());
            // finish() can fail on its last bytes, so the writer is asked again before the file
            // takes the target's name.
            if (!writer.ok() || !file.commit())
                why = file.errorString();
        }
    } catch (const vcl::Exception &e) {
        if (run.failure())
            throw; // the run's own, the partial file going with this function
        why = e.Message(); // a font that cannot be read or embedded
    }
    if (!why.isNull())
        pdfFailed(file, path, why);
    return true;
}

bool writePdfPages(
    const ReportDocument &document, const QString &path, int first, int last, const PdfProgress &progress)
{
    PartialFile file(path);
    QString why;
    if (file.open(QIODevice::WriteOnly)) {
        // The range is cut to the pages there are: first 3 and last 99 of five pages give pages 3
        // to 4 and a count of 2. An empty range gives a count of 0, and finish() then adds one
        // blank sheet.
        first = std::max(first, 0);
        last = std::min(last, document.pageCount() - 1);
        const int count = std::max(0, last - first + 1);
        try {
            PdfWriter writer(file, document.pageSize, document.title, QCoreApplication::applicationName());
            for (int page = first; page <= last && writer.ok(); ++page) {
                paintPage(document, page, writer);
                // Called after each page with the number done, counted from 1. A false answer
                // removes the partial file and returns false without raising.
                if (progress && !progress(page - first + 1, count)) {
                    file.cancelWriting();
                    return false;
                }
            }
            if (writer.ok())
                writer.finish(document.pageCountText());
            // Also catches a write that failed within finish(), so a broken file is not committed.
            if (!writer.ok() || !file.commit())
                why = file.errorString();
        } catch (const vcl::Exception &e) {
            why = e.Message(); // a font that cannot be read or embedded
        }
    } else {
        why = file.errorString();
    }
    if (!why.isNull())
        pdfFailed(file, path, why);
    return true;
}

} // namespace report
