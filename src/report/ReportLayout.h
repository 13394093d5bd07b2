#pragma once

#include "report/ReportDefinition.h"
#include "report/report_export.h"

#include <QDateTime>
#include <QSizeF>
#include <functional>
#include <vector>

namespace report {

class RowCursor;

// One element placed on a page, in millimetres from the sheet's top left corner. Pages hold only
// these, never drawn pictures.
struct PlacedElement
{
    enum class Kind : quint8 { Text, HorizontalLine, VerticalLine, Rectangle };
    Kind kind = Kind::Text;
    quint8 alignment = 0; // vcl::TAlignment
    quint16 font = 0; // index in ReportDocument::fonts
    float left = 0, top = 0, width = 0, height = 0;
    float penWidth = 0;
    QString text;

    QRectF rect() const { return QRectF(left, top, width, height); }
};

struct FontSpec
{
    QString family;
    double size = 8;
    TFontStyles style;
    bool operator==(const FontSpec &other) const = default;
};

struct ReportPage
{
    std::vector<PlacedElement> elements;
};

// A laid-out report: the sheet size, the fonts its elements use, and its pages.
struct REPORT_EXPORT ReportDocument
{
    QString title;
    QSizeF pageSize; // millimetres
    std::vector<FontSpec> fonts;
    std::vector<ReportPage> pages;
    qint64 rows = 0; // detail rows printed
    bool cancelled = false;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page, top to bottom and left to right, a line per row of elements.
    QStringList pageTexts(int page) const;
};

struct LayoutOptions
{
    // The date the report shows as printed; the current time when not set.
    QDateTime printTime;
    // Called every few hundred rows with the rows and pages so far; false stops the layout, which
    // returns the pages done with `cancelled` set.
    std::function<bool(qint64 rows, int pages)> progress;
};

// Streams the cursor's rows through the definition's bands into pages. Group headers repeat at
// the top of a new page, a group footer never starts a page without the row before it, totals
// count per group and per report, and a second pass over the placed texts fills in the page count.
// A column the definition names but the query lacks raises EDatabaseError naming it.
REPORT_EXPORT ReportDocument layoutReport(
    const TReportDefinition &definition, RowCursor &rows, const LayoutOptions &options = {});

// A value as a display format shows it: '#,##0.00' for numbers (Brazilian separators),
// 'dd/mm/yyyy' and 'hh:nn' for dates and times; an empty format leaves the value's own text.
REPORT_EXPORT QString formatValue(const QVariant &value, const QString &format);

} // namespace report
