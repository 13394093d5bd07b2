/*
 * Follows a finished PDF from its end: startxref leads to the table, the table to the objects, and
 * those to the page tree and the page contents. Each failed check goes through broken(), which
 * does not return, so later steps rely on what earlier ones established. The searches match the
 * writer's exact spelling and spacing, so a change in its output format has to be repeated here.
 */
#pragma once

// The structure of a PDF the writer made: header, cross-reference table and trailer that agree
// with the objects, the page count, and page contents that inflate and hold finite numbers only.
#include "FuzzApp.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <zlib.h>

namespace fuzz {

// Reads the unsigned decimal right after the first `key` at or past `from`: "/Size 12" gives 12. A
// missing key, no digits or an overflow gives -1, which no accepted text can produce since a sign
// is not read.
inline qint64 numberAfter(const QByteArray &text, const QByteArray &key, qsizetype from = 0)
{
    const qsizetype at = text.indexOf(key, from);
    if (at < 0)
        return -1;
    bool ok = false;
    qsizetype end = at + key.size();
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text.at(end))))
        ++end;
    const qint64 value = text.mid(at + key.size(), end - at - key.size()).toLongLong(&ok);
    return ok ? value : -1;
}

inline QByteArray inflated(const QByteArray &packed)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        broken("inflateInit", {});
    // zlib declares its input pointer non-const by default but only reads through it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    char buffer[65536];
    int rc = Z_OK;
    // Each round hands out up to 64 KB. Truncated data cannot loop forever: once inflate makes no
    // progress it returns Z_BUF_ERROR, which ends the loop and fails the check below.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        broken("a page content does not inflate", QString::number(rc));
    return out;
}

// `pages` is the page count the document had; the writer shows at least one sheet.
inline void checkPdf(const QByteArray &pdf, int pages)
{
    if (!pdf.startsWith("%PDF-1.") || !pdf.endsWith("%%EOF\n"))
        broken("no PDF header or end", QString::fromLatin1(pdf.left(16)));
    // With no startxref the search starts at -1, the last byte, finds nothing and yields -1, which
    // the next check rejects.
    const qint64 xref = numberAfter(pdf, "startxref\n", pdf.lastIndexOf("startxref\n"));
    if (xref <= 0 || !pdf.mid(xref).startsWith("xref\n0 "))
        broken("startxref does not point at the table", QString::number(xref));
    const qint64 size = numberAfter(pdf, "xref\n0 ", xref);
    // Skipping the 5 bytes of "xref\n" makes this find the end of the "0 N" line; the entries
    // start right after it.
    const qsizetype table = pdf.indexOf('\n', xref + 5) + 1;
    // Entries are 20 bytes each, so 4 of them need 80. The minimum size also keeps offsets[2]
    // below in range.
    if (size < 4 || table <= 0 || table + size * 20 > pdf.size())
        broken("the cross-reference table is cut", QString::number(size));
    if (numberAfter(pdf, "/Size ", table + size * 20) != size)
        broken("the trailer's /Size is not the table's", QString::number(size));
    std::vector<qint64> offsets(size_t(size), 0);
    // Entry 0 heads the list of free objects and points at none, so its offset stays 0.
    for (qint64 i = 1; i < size; ++i) {
        const QByteArray entry = pdf.mid(table + i * 20, 20);
        const qint64 offset = entry.left(10).toLongLong();
        if (!entry.endsWith(" 00000 n \n") || offset <= 0 || offset >= xref)
            broken("a bad cross-reference entry", QString::fromLatin1(entry));
        if (!pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj\n"))
            broken("an entry does not point at its object", QString::number(i));
        offsets[size_t(i)] = offset;
    }
    // Object 2 is where the page tree is expected.
    const qint64 count = numberAfter(pdf, "/Count ", offsets[2]);
    if (count != std::max(pages, 1))
        broken("the page tree counts other pages", QString::number(count));

    qsizetype from = 0;
    int seen = 0;
    while ((from = pdf.indexOf("<< /Type /Page /Parent", from)) >= 0 && from < xref) {
        ++seen;
        // One content stream, or an array of them: the page's own, then the page count texts
        // written at the end, uncompressed.
        const qsizetype key = pdf.indexOf("/Contents ", from);
        // Moves past this match so that the next search finds another page; `key` is already taken
        // from the old position.
        from += 10;
        if (key < 0 || key >= xref)
            broken("a page has no contents", QString::number(from));
        const qsizetype listed = key + 10;
        const bool array = pdf.at(listed) == '[';
        const qsizetype listEnd = array ? pdf.indexOf(']', listed) : pdf.indexOf(" 0 R", listed);
        if (listEnd < 0)
            broken("a page's contents do not end", QString::number(key));
        const qsizetype first = listed + (array ? 1 : 0);
        QByteArray content;
        // "5 0 R 9 0 R" leaves 5 and 9 once the generation numbers and the R are dropped.
        for (const QByteArray &word : pdf.mid(first, listEnd - first).simplified().split(' ')) {
            if (word == "0" || word == "R" || word.isEmpty())
                continue;
            const qint64 stream = word.toLongLong();
            if (stream <= 0 || stream >= size)
                broken("a page has no contents", QString::fromLatin1(word));
            const qint64 at = offsets[size_t(stream)];
            const qint64 length = numberAfter(pdf, "/Length ", at);
            // A missing keyword gives -1 + 7 = 6, hence the test for less than 7.
            const qsizetype data = pdf.indexOf("stream\n", at) + 7;
            if (length < 0 || data < 7 || data + length > xref)
                broken("a content stream is cut", QString::number(stream));
            const bool packed = pdf.mid(at, data - at).contains("/FlateDecode");
            // The newline keeps the last token of one stream from joining the first of the next.
            content += (packed ? inflated(pdf.mid(data, length)) : pdf.mid(data, length)) + '\n';
        }
        for (const QByteArray &token : content.simplified().split(' ')) {
            const char c = token.isEmpty() ? ' ' : token.at(0);
            const bool number = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
            if (number) {
                bool ok = false;
                token.toDouble(&ok);
                if (!ok || token.contains('e') || token.contains('E'))
                    broken("a number a PDF cannot read in a page", QString::fromLatin1(token));
                if (token.size() > 16) // 1e9 with two decimals
                    broken("a number beyond any sheet in a page", QString::fromLatin1(token));
            } else if (token.contains("inf") || token.contains("nan")) {
                broken("a number that is not finite in a page", QString::fromLatin1(token));
            }
        }
    }
    // Catches a page tree whose /Count is right while the page objects written are too few or too
    // many.
    if (seen != count)
        broken("the page objects are not the pages counted", QString::number(seen));
}

} // namespace fuzz
