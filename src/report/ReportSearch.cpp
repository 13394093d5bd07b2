#include "report/ReportSearch.h"

#include "vcl/dialogs/PickMatcher.h"

#include <QStringEncoder>
#include <cstring>
#include <limits>
#include <tuple>

namespace report {

namespace {

// The one place the search reads a page: each text element with its index, text and rectangle.
// Only this follows the page storage when it changes shape.
template <typename Visit> void visitTexts(const ReportDocument &document, int page, Visit &&visit)
{
    const int count = document.page(page).size();
    for (int i = 0; i < count; ++i) {
        // As drawn: a page count shows its number, not its marker.
        const PlacedElement e = document.element(page, i);
        if (e.kind == PlacedElement::Kind::Text && !e.text.isEmpty())
            visit(i, QStringView(e.text), e.rect());
    }
}

// Where a match sits in reading order on its page.
using OrderKey = std::tuple<double, double, int, int>; // top, left, element, start

OrderKey keyOf(const SearchHit &hit)
{
    return { hit.rect.top(), hit.rect.left(), hit.element, hit.start };
}

// The QString offset of byte `at` of `folded`, the folding of `utf8`: folding turns an accented
// letter's two bytes into one and leaves every other byte as it is.
int sourceOffset(const std::string &utf8, const std::string &folded, size_t at)
{
    size_t bytes = 0;
    for (size_t j = 0; j < at; ++j)
        bytes += utf8[bytes] == char(0xC3) && folded[j] != char(0xC3) ? 2 : 1;
    int units = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1; // a four-byte letter is a surrogate pair
    }
    return units;
}

// Every match on a page, in reading order; the buffers are kept from one page to the next.
class PageScanner
{
public:
    explicit PageScanner(const std::string &needle)
        : m_needle(needle)
    {
    }

    const std::vector<SearchHit> &scan(const ReportDocument &document, int page)
    {
        m_hits.clear();
        visitTexts(document, page, [&](int element, QStringView text, const QRectF &rect) {
            m_utf8.resize(size_t(m_encoder.requiredSpace(text.size())));
            char *end = m_encoder.appendToBuffer(m_utf8.data(), text);
            m_utf8.resize(size_t(end - m_utf8.data()));
            vcl::PickMatcher::fold(m_utf8.data(), m_utf8.size(), m_folded);
            const char *const base = m_folded.data();
            const char *at = base;
            size_t left = m_folded.size();
            while (left >= m_needle.size()) {
                const auto *found = static_cast<const char *>(memmem(at, left, m_needle.data(), m_needle.size()));
                if (!found)
                    break;
                const auto offset = size_t(found - base);
                const int start = sourceOffset(m_utf8, m_folded, offset);
                const int stop = sourceOffset(m_utf8, m_folded, offset + m_needle.size());
                m_hits.push_back(SearchHit { page, element, start, stop - start, rect });
                at = found + 1;
                left = m_folded.size() - size_t(at - base);
            }
        });
        if (m_hits.size() > 1) {
            std::stable_sort(m_hits.begin(), m_hits.end(),
                [](const SearchHit &a, const SearchHit &b) { return keyOf(a) < keyOf(b); });
        }
        return m_hits;
    }

private:
    const std::string &m_needle;
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
    std::string m_utf8;
    std::string m_folded;
    std::vector<SearchHit> m_hits;
};

} // namespace

ReportSearch::ReportSearch(const QString &needle)
    : m_needle(needle)
{
    const QByteArray utf8 = needle.toUtf8();
    vcl::PickMatcher::fold(utf8.constData(), size_t(utf8.size()), m_folded);
}

SearchHit ReportSearch::find(const ReportDocument &document, const SearchHit &from, SearchDirection direction) const
{
    // Only the pages there now: a document still being laid out grows behind the search.
    const int pages = document.pageCount();
    if (isEmpty() || pages == 0)
        return {};
    const bool forward = direction == SearchDirection::Forward;
    const int first = std::clamp(from.page, 0, pages - 1);
    constexpr double edge = std::numeric_limits<double>::infinity();
    const OrderKey fromKey = from.isValid() && from.page == first ? keyOf(from)
        : forward                                                 ? OrderKey { -edge, -edge, -1, -1 }
                                                                  : OrderKey { edge, edge, -1, -1 };

    PageScanner scanner(m_folded);
    // The first page's matches are kept for the end of the round, when the search comes back to it.
    const std::vector<SearchHit> here = scanner.scan(document, first);
    if (forward) {
        for (const SearchHit &hit : here) {
            if (keyOf(hit) > fromKey)
                return hit;
        }
    } else {
        for (auto hit = here.rbegin(); hit != here.rend(); ++hit) {
            if (keyOf(*hit) < fromKey)
                return *hit;
        }
    }
    for (int step = 1; step < pages; ++step) {
        const int page = forward ? (first + step) % pages : (first - step + pages) % pages;
        const std::vector<SearchHit> &hits = scanner.scan(document, page);
        if (!hits.empty())
            return forward ? hits.front() : hits.back();
    }
    if (!here.empty())
        return forward ? here.front() : here.back();
    return {};
}

} // namespace report
