#pragma once

#include "report/ReportLayout.h"
#include "report/report_export.h"

#include <QRectF>
#include <QString>
#include <string>

namespace report {

// A text found in a document: a range of characters in one element's text. As a place to search
// from, `element` -1 stands for the edge of the page: its top going forwards, its bottom going
// backwards.
struct SearchHit
{
    int page = -1;
    int element = -1; // index in the page's elements
    int start = 0; // in the element's text, in QString units
    int length = 0;
    QRectF rect; // the element's rectangle, millimetres from the sheet's top left

    bool isValid() const { return page >= 0 && element >= 0; }
    static SearchHit pageEdge(int page) { return SearchHit { page, -1, 0, 0, {} }; }
    bool operator==(const SearchHit &other) const = default;
};

enum class SearchDirection { Forward, Backward };

// Finds a text in the pages of a document, in reading order (top to bottom, then left to right,
// as ReportDocument::pageTexts reads a page), ignoring case and the accents of Portuguese
// ("sao joao" finds "São João"). A match lies within one element's text: a field or a label.
class REPORT_EXPORT ReportSearch
{
public:
    explicit ReportSearch(const QString &needle);

    const QString &needle() const { return m_needle; }
    bool isEmpty() const { return m_folded.empty(); }

    // The first match past `from` in the direction given, over the pages the document has now,
    // wrapping around past its last page (first, backwards); `from` itself comes back only when it
    // is the one match. An invalid hit when nothing matches or the needle is empty.
    SearchHit find(const ReportDocument &document, const SearchHit &from, SearchDirection direction) const;

private:
    QString m_needle;
    std::string m_folded; // UTF-8, folded as vcl::PickMatcher folds
};

} // namespace report
