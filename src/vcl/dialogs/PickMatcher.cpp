#include "vcl/dialogs/PickMatcher.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace vcl {

namespace {

// The base letter of a Latin-1 letter encoded as 0xC3 followed by `second`; 0 for none.
char latin1Base(unsigned char second)
{
    static const char table[64 + 1] = "aaaaaaaceeeeiiii"
                                      "dnooooo\0ouuuuy\0s"
                                      "aaaaaaaceeeeiiii"
                                      "dnooooo\0ouuuuy\0y";
    return second >= 0x80 && second <= 0xBF ? table[second - 0x80] : 0;
}

// Eight ASCII bytes in lower case.
inline uint64_t lowerAscii(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ULL;
    const uint64_t low = w & (0x7F * ones);
    const uint64_t atLeastA = low + (0x80 - 'A') * ones;
    const uint64_t pastZ = low + (0x7F - 'Z') * ones;
    return w | ((atLeastA & ~pastZ & ~w & (0x80 * ones)) >> 2);
}

// Appends the folded `utf8` at `out`, which has room for `size` bytes (folding never lengthens
// a text); returns the end of what it wrote.
char *foldInto(const char *utf8, size_t size, char *out)
{
    size_t i = 0;
    while (i < size) {
        // Most text is ASCII: eight bytes at a time.
        if (i + 8 <= size) {
            uint64_t w;
            memcpy(&w, utf8 + i, 8);
            if (!(w & 0x8080808080808080ULL)) {
                w = lowerAscii(w);
                memcpy(out, &w, 8);
                out += 8;
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            *out++ = c >= 'A' && c <= 'Z' ? char(c + 32) : char(c);
        } else if (c == 0xC3 && i + 1 < size && latin1Base(static_cast<unsigned char>(utf8[i + 1]))) {
            *out++ = latin1Base(static_cast<unsigned char>(utf8[++i]));
        } else {
            *out++ = char(c);
        }
        ++i;
    }
    return out;
}

} // namespace

void PickMatcher::fold(const char *utf8, size_t size, std::string &out)
{
    out.resize(size);
    out.resize(size_t(foldInto(utf8, size, out.data()) - out.data()));
}

PickMatcher::PickMatcher(const QString &text)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QByteArray bytes = word.toUtf8();
        std::string folded;
        fold(bytes.constData(), size_t(bytes.size()), folded);
        if (folded.size() > (m_words.empty() ? 0 : m_words[m_pivot].size()))
            m_pivot = m_words.size();
        m_words.push_back(std::move(folded));
    }
}

bool PickMatcher::matches(const char *utf8, size_t size) const
{
    fold(utf8, size, m_buffer);
    for (const std::string &word : m_words) {
        if (!memmem(m_buffer.data(), m_buffer.size(), word.data(), word.size()))
            return false;
    }
    return true;
}

void PickMatcher::matchRows(
    const char *text, const uint32_t *start, int rows, int base, std::vector<int> &found, Scratch &scratch) const
{
    // A thousand rows at a time: the folded copy stays small whatever the part.
    constexpr int Chunk = 1024;
    if (rows > Chunk) {
        for (int at = 0; at < rows; at += Chunk)
            matchRows(text, start + at, std::min(Chunk, rows - at), base + at, found, scratch);
        return;
    }
    if (rows <= 0 || m_words.empty())
        return;
    // The rows folded one after the other, each row's folded start and the start of its cells.
    scratch.text.resize(start[rows] - start[0]);
    scratch.start.resize(size_t(rows) + 1);
    scratch.cells.resize(size_t(rows));
    char *const folded = scratch.text.data();
    char *out = folded;
    for (int r = 0; r < rows; ++r) {
        scratch.start[size_t(r)] = uint32_t(out - folded);
        const char *row = text + start[r];
        const size_t size = start[r + 1] - start[r];
        const auto *keyEnd = static_cast<const char *>(memchr(row, 0, size));
        const size_t cells = keyEnd ? size_t(keyEnd - row) + 1 : size;
        scratch.cells[size_t(r)] = uint32_t(out - folded) + uint32_t(cells);
        // The key is not copied, only its room kept; NULs at its ends keep a word from running
        // into it or out of it.
        if (cells > 0) {
            out[0] = '\0';
            out[cells - 1] = '\0';
        }
        out = foldInto(row + cells, size - cells, out + cells);
    }
    scratch.start[size_t(rows)] = uint32_t(out - folded);

    // The longest word through the whole part, then the others in the rows it is found in.
    const std::string &pivot = m_words[m_pivot];
    const size_t end = size_t(out - folded);
    size_t pos = 0;
    int r = 0;
    while (pos < end) {
        const auto *hit = static_cast<const char *>(memmem(folded + pos, end - pos, pivot.data(), pivot.size()));
        if (!hit)
            break;
        const auto at = uint32_t(hit - folded);
        while (scratch.start[size_t(r) + 1] <= at)
            ++r;
        const uint32_t cells = scratch.cells[size_t(r)];
        const uint32_t rowEnd = scratch.start[size_t(r) + 1];
        if (at < cells) {
            // In the key, which is not a shown column.
            pos = cells;
            continue;
        }
        bool all = true;
        for (size_t w = 0; w < m_words.size() && all; ++w) {
            if (w != m_pivot)
                all = memmem(folded + cells, rowEnd - cells, m_words[w].data(), m_words[w].size()) != nullptr;
        }
        if (all)
            found.push_back(base + r);
        pos = rowEnd;
        ++r;
    }
}

bool PickMatcher::matches(const QString &text) const
{
    const QByteArray bytes = text.toUtf8();
    return matches(bytes.constData(), size_t(bytes.size()));
}

} // namespace vcl
