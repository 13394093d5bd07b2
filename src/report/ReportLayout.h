#pragma once

#include "report/ReportDefinition.h"
#include "report/report_export.h"

#include <QDateTime>
#include <QLocale>
#include <QSizeF>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace report {

class RowCursor;

// One element placed on a page, in millimetres from the sheet's top left corner, as the paint
// backends receive it. Pages hold only these, never drawn pictures.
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

// A page's elements, stored compactly: the texts of a page share one string, so a report of
// thousands of pages costs little more than its characters. Read through element() (or
// paintPage and ReportDocument::pageTexts, which resolve the page count).
class REPORT_EXPORT ReportPage
{
public:
    int size() const { return int(m_elements.size()); }
    bool isEmpty() const { return m_elements.empty(); }
    PlacedElement element(int index) const;
    // The element with a text that borrows the page's own, not copied: for drawing it at once,
    // while the page lives unchanged.
    PlacedElement borrowedElement(int index) const;
    void add(const PlacedElement &element);
    // Moves the elements from `from` on to the end of `to`, lowered by `shift` millimetres.
    void moveTail(int from, ReportPage &to, float shift);
    // Gives back the room kept for growth once the page is complete.
    void squeeze();

private:
    struct Stored
    {
        float left, top, width, height, penWidth;
        quint32 offset, length; // in m_texts
        quint16 font;
        PlacedElement::Kind kind;
        quint8 alignment;
    };
    static_assert(sizeof(Stored) == 32);
    std::vector<Stored> m_elements;
    QString m_texts;
};

// A laid-out report: the sheet size, the fonts its elements use, and its pages. While a layout is
// still running the document holds the pages done so far and `complete` is false.
struct REPORT_EXPORT ReportDocument
{
    QString title;
    // The filters the rows were chosen by, as LayoutOptions gave them.
    QStringList filters;
    QSizeF pageSize; // millimetres
    std::vector<FontSpec> fonts;
    // The pages held, from page firstPage on: a run whose pages are written as they end lets the
    // ones written go.
    std::vector<ReportPage> pages;
    int firstPage = 0;
    qint64 rows = 0; // detail rows printed
    bool cancelled = false;
    // The layout ended before its last row, cancelled or stopped by an error: the pages are part of
    // a report whose total is not known.
    bool interrupted = false;
    // False while the layout goes on: the page count is not known yet.
    bool complete = true;

    int pageCount() const { return firstPage + int(pages.size()); }
    // A page held, by its number from 0.
    const ReportPage &page(int number) const
    {
        Q_ASSERT(number >= firstPage && number < pageCount());
        return pages[size_t(number - firstPage)];
    }
    // Lets the pages before `number` go, giving them back.
    std::vector<ReportPage> releasePagesBefore(int number);
    // The texts of a page, top to bottom and left to right, a line per row of elements.
    QStringList pageTexts(int page) const;
    // An element of a page as drawn: a "page count" text shows the final count, or the pages
    // known so far and an ellipsis while the layout goes on or once it was interrupted.
    PlacedElement element(int page, int index) const;
    // What a "page count" text shows now.
    QString pageCountText() const;
    // Stands in a placed text for the page count until the text is drawn.
    static const QString &pageCountMarker();
};

// How much a step of a layout does: as many rows as fit in `time`, or exactly `rows` rows when
// set; and it stops early once `pages` pages are done, when set.
struct LayoutStep
{
    std::chrono::milliseconds time { 25 };
    int rows = 0;
    int pages = 0;
};

// What a run reads, as it reads it, for those that take the rows rather than the pages (the
// exports). Groups are told as the layout opens and closes them; values are by the query's columns.
class REPORT_EXPORT RowListener
{
public:
    virtual ~RowListener() = default;
    // Before the first row.
    virtual void begin(const QStringList &columns) { Q_UNUSED(columns) }
    // Group `group` (0 the outermost) opens with the row `first`.
    virtual void groupOpened(int group, const std::vector<QVariant> &first)
    {
        Q_UNUSED(group)
        Q_UNUSED(first)
    }
    virtual void row(const std::vector<QVariant> &values) = 0;
    // Group `group` closes after its last row, `last`.
    virtual void groupClosed(int group, const std::vector<QVariant> &last)
    {
        Q_UNUSED(group)
        Q_UNUSED(last)
    }
    // The last row was read; not told to a run that did not end.
    virtual void end() { }
};

struct LayoutOptions
{
    // The date the report shows as printed; the current time when not set.
    QDateTime printTime;
    // The sheet as it lies, in millimetres; empty: the definition's paper and orientation.
    QSizeF pageSize;
    // The filters the rows were chosen by, a line each ("Filial: 0001"), for the exports' heading.
    QStringList filters = {};
};

// Streams the cursor's rows through the definition's bands into pages, a slice at a time. Every
// text is fitted to its element's box, measured in the font the PDF embeds. Group headers repeat
// at the top of a new page, saying the group goes on, a group footer never starts a page without
// the row before it, and totals count per group and per report. The pages done are readable between
// steps. A column the definition names but the query lacks raises EReadError (its file and line) from the
// constructor; a cursor that fails later stops the layout, which keeps the pages done and the
// database's message.
class REPORT_EXPORT ReportLayouter
{
public:
    // Over a definition and rows that outlive the layouter.
    ReportLayouter(const TReportDefinition &definition, RowCursor &rows, LayoutOptions options = {});
    // Owning them: the run can outlive whoever started it (a preview laying out as it shows).
    ReportLayouter(
        std::unique_ptr<TReportDefinition> definition, std::unique_ptr<RowCursor> rows, LayoutOptions options = {});
    ~ReportLayouter();
    ReportLayouter(const ReportLayouter &) = delete;
    ReportLayouter &operator=(const ReportLayouter &) = delete;

    // Lays out rows as `step` says (at least one row) or until the report ends; returns
    // finished().
    bool step(const LayoutStep &step);
    void runToEnd();
    bool finished() const;
    // Stops where it is: the page under way is closed and kept, and the document's total is the
    // pages done. Releases the rows.
    void cancel();
    bool cancelled() const;
    // The message of the database error that stopped the layout; empty when none did.
    QString error() const;
    // That error itself, to raise again; null when none.
    std::exception_ptr failure() const;

    const ReportDocument &document() const;
    // Pages that will not change any more: all of them once finished.
    int pagesDone() const;
    // The pages before `page`, done, are let go and given back.
    std::vector<ReportPage> releasePagesBefore(int page);
    // The document, once finished; the layouter holds an empty one after.
    ReportDocument takeDocument();
    // Tells the rows to `listener` from the next one read on; it must outlive the reading.
    void addRowListener(RowListener *listener);
    // Without pages the rows are only read and told: a run whose rows go to files alone. Set
    // before the first step.
    void setLayingOutPages(bool pages);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The whole report in one go, through a ReportLayouter; a database error raises EDatabaseError.
REPORT_EXPORT ReportDocument layoutReport(
    const TReportDefinition &definition, RowCursor &rows, const LayoutOptions &options = {});

// A display format read once, to show many values: '#,##0.00' for numbers (Brazilian
// separators), 'dd/mm/yyyy' and 'hh:nn' for dates and times; an empty format leaves the value's
// own text.
class REPORT_EXPORT DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString &format);
    QString apply(const QVariant &value) const;
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isMoment() const { return m_kind == Kind::Moment; }
    int decimals() const { return m_decimals; }
    QString prefix() const { return m_prefix; }
    QString suffix() const { return m_suffix; }
    // The format as written, with the platform's letters.
    QString text() const { return m_text; }
    // A date, a date and time, or a text of one in ISO form, with no time zone; invalid otherwise.
    static QDateTime momentOf(const QVariant &value);

private:
    enum class Kind : quint8 { Plain, Number, Moment };
    Kind m_kind = Kind::Plain;
    QString m_prefix, m_suffix; // around the number
    int m_decimals = 0;
    QLocale m_locale { QLocale::Portuguese, QLocale::Brazil };
    QString m_momentFormat; // in Qt's letters
    QString m_text;
};

} // namespace report
