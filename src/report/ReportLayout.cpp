/*
 * Lays out a report as pages of positioned texts and shapes, from a definition made of bands and a
 * cursor that gives the rows. The public layouter forwards to Layout, which resolves columns,
 * fonts and formats once in its constructor and then reads rows in step(), a slice at a time. For
 * each row it closes the groups that ended, opens the new ones, adds to the totals and places the
 * detail, in that order. Bands are built by prepare() relative to their own top and written by
 * put() at the current line; after a page break they are prepared again, as the page number has
 * changed. The page under way is the last one of the document, and a finished document may still
 * hold markers that are replaced when an element is read.
 */
#include "report/ReportLayout.h"

#include "report/FontFaces.h"
#include "report/QueryRunner.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <map>

namespace report {

// A borrowed text points into this page's string, which later additions or moves may reallocate or
// cut. Detaching gives the caller an element that outlives such changes.
PlacedElement ReportPage::element(int index) const
{
    PlacedElement e = borrowedElement(index);
    if (!e.text.isNull())
        e.text.detach(); // its own copy, to keep
    return e;
}

// Builds the element without copying its text: the QString refers to the page's own characters, so
// it is valid just as long as the page lives and its texts do not change. The index is not
// checked.
PlacedElement ReportPage::borrowedElement(int index) const
{
    const Stored &s = m_elements[size_t(index)];
    PlacedElement e;
    e.kind = s.kind;
    e.alignment = s.alignment;
    e.font = s.font;
    e.left = s.left;
    e.top = s.top;
    e.width = s.width;
    e.height = s.height;
    e.penWidth = s.penWidth;
    // An element without text keeps a null string, which element() relies on to know that there is
    // nothing to detach.
    if (s.length > 0)
        e.text = QString::fromRawData(m_texts.constData() + s.offset, qsizetype(s.length));
    return e;
}

// Texts of a page share one string, and each element keeps an offset and a length into it. After
// "Name" and "12" the elements hold 0/4 and 4/2.
void ReportPage::add(const PlacedElement &e)
{
    // The offset is the string's size before the append below, so the two steps cannot change
    // places.
    m_elements.push_back({ e.left, e.top, e.width, e.height, e.penWidth, quint32(m_texts.size()),
        quint32(e.text.size()), e.font, e.kind, e.alignment });
    // Copied, never shared: an empty string would take over a borrowed text's raw data.
    m_texts.append(e.text.constData(), e.text.size());
}

// Moves the elements from index `from` to the end over to another page, in their order, with their
// tops shifted. `from` must not be negative and `to` must be a different page, since a view into
// this page's string is read while the other string grows.
void ReportPage::moveTail(int from, ReportPage &to, float shift)
{
    // Nothing to move; without this return the truncation below would read an element past the
    // end.
    if (from >= size())
        return;
    for (size_t i = size_t(from); i < m_elements.size(); ++i) {
        Stored s = m_elements[i];
        const QStringView text = QStringView(m_texts).mid(qsizetype(s.offset), qsizetype(s.length));
        // The offset is rebased to the end of the target's string before the text is appended
        // there.
        s.offset = quint32(to.m_texts.size());
        s.top += shift;
        to.m_texts += text;
        to.m_elements.push_back(s);
    }
    // Texts are appended in the order of their elements: the tail's are the end of the string.
    m_texts.truncate(qsizetype(m_elements[size_t(from)].offset));
    // Comes after the truncation, which still needs the offset of the first element moved.
    m_elements.resize(size_t(from));
}

// Gives back the spare capacity left from growing; called when a page is finished and takes no
// more elements.
void ReportPage::squeeze()
{
    m_elements.shrink_to_fit();
    m_texts.squeeze();
}

// Stands in a stored text for the number of pages until the element is read. U+FDD0 is a Unicode
// noncharacter, reserved for a program's internal use.
const QString &ReportDocument::pageCountMarker()
{
    // A character no text of a definition or a database holds.
    static const QString marker(QChar(0xFDD0));
    return marker;
}

// The bare number is given when the layout reached its last row. While it runs, or after it was
// cut short, an ellipsis follows, as in "12…", since the report has or would have had more.
QString ReportDocument::pageCountText() const
{
    const QString count = QString::number(pageCount());
    return complete && !interrupted ? count : count + QChar(0x2026);
}

// Hands over the pages with a number below `number`, counted from 0, and advances firstPage so
// that the remaining pages keep their numbers. With firstPage 3 and five pages held, 6 releases
// three pages and firstPage becomes 6.
std::vector<ReportPage> ReportDocument::releasePagesBefore(int number)
{
    // Clamped at both ends: a number at or before firstPage releases nothing, and one past the end
    // releases what is held.
    const int held = std::clamp(number - firstPage, 0, int(pages.size()));
    std::vector<ReportPage> released(
        std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.begin() + held));
    // The pages erased here have already been moved from; their contents live on in `released`.
    pages.erase(pages.begin(), pages.begin() + held);
    firstPage += held;
    return released;
}

// Fills in the page count in the copy, not in the stored page, so the same page read again later
// shows the count known by then.
PlacedElement ReportDocument::element(int page, int index) const
{
    PlacedElement e = this->page(page).element(index);
    if (e.kind == PlacedElement::Kind::Text && e.text.contains(pageCountMarker()))
        e.text.replace(pageCountMarker(), pageCountText());
    return e;
}

// The page's texts as lines for reading: sorted from top to bottom and left to right, with texts
// of the same top joined by a space.
QStringList ReportDocument::pageTexts(int page) const
{
    QStringList lines;
    // A page already released, or not laid out yet, gives an empty list.
    if (page < firstPage || page >= pageCount())
        return lines;
    std::vector<PlacedElement> texts;
    const ReportPage &p = this->page(page);
    for (int i = 0; i < p.size(); ++i) {
        PlacedElement e = element(page, i);
        if (e.kind == PlacedElement::Kind::Text && !e.text.isEmpty())
            texts.push_back(std::move(e));
    }
    // Texts at the very same place keep the order in which they were added.
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedElement &a, const PlacedElement &b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    float lineTop = -1;
    for (const PlacedElement &e : texts) {
        // Tops are compared exactly, so texts share a line just when their tops are equal; a
        // slightly lower one starts a line of its own.
        if (lines.isEmpty() || e.top != lineTop) {
            lines << e.text;
            lineTop = e.top;
        } else {
            lines.last() += QLatin1Char(' ') + e.text;
        }
    }
    return lines;
}

// Decides once how values are shown: an empty format leaves them as they are, one with a '0' or
// '#' is a number pattern, and anything else is a date and time pattern.
DisplayFormat::DisplayFormat(const QString &format)
    : m_text(format)
{
    if (format.isEmpty())
        return;
    // Tested before dates, so a format holding either character is taken as a number even if it
    // also has date letters.
    if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'))) {
        m_kind = Kind::Number;
        auto isPattern = [](QChar c) { return QStringView(u"#0,.").contains(c); };
        qsizetype first = 0;
        // Both searches end without a bounds check because the format is known to hold a '0' or
        // '#'.
        while (!isPattern(format.at(first)))
            ++first;
        qsizetype last = format.size() - 1;
        while (!isPattern(format.at(last)))
            --last;
        // What lies outside the pattern is printed as it stands. "#,##0.0 %" gives the pattern
        // "#,##0.0", one decimal, grouped thousands, an empty prefix and the suffix " %".
        const QStringView pattern = QStringView(format).mid(first, last - first + 1);
        const qsizetype point = pattern.indexOf(QLatin1Char('.'));
        // Just the number of places after the point counts; a '0' there is no different from a
        // '#'. Without a point there are no decimals.
        m_decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
        if (!pattern.contains(QLatin1Char(',')))
            m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
        m_prefix = format.left(first);
        m_suffix = format.mid(last + 1);
        return;
    }
    // Letters are exchanged one by one for Qt's: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy HH:mm".
    m_kind = Kind::Moment;
    // The platform's letters: m is the month, n the minute, h the hour of 24.
    for (const QChar c : format) {
        if (c == QLatin1Char('m'))
            m_momentFormat += QLatin1Char('M');
        else if (c == QLatin1Char('n'))
            m_momentFormat += QLatin1Char('m');
        else if (c == QLatin1Char('h'))
            m_momentFormat += QLatin1Char('H');
        else
            m_momentFormat += c;
    }
}

// Never fails: a null gives an empty text, and a value that does not fit the format's kind is
// shown as its plain text.
QString DisplayFormat::apply(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (m_kind) {
    case Kind::Plain:
        return value.toString();
    case Kind::Number: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        return m_prefix + m_locale.toString(d, 'f', m_decimals) + m_suffix;
    }
    case Kind::Moment:
        break;
    }
    const QDateTime moment = momentOf(value);
    if (!moment.isValid())
        return value.toString();
    return moment.toString(m_momentFormat);
}

// Reads a date, a date with time, or an ISO text as a moment; the result is invalid when the value
// is none of these, and apply() then shows the value as plain text.
QDateTime DisplayFormat::momentOf(const QVariant &value)
{
    // The date and time as written, with no time zone: a local time would look the zone up (a
    // stat of /etc/localtime) for every value.
    QDate date;
    // A value with a date alone counts as midnight, so a format with hours still has something to
    // show.
    QTime time(0, 0);
    if (value.metaType().id() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.metaType().id() == QMetaType::QDateTime) {
        // Taking the parts separately drops the value's zone and keeps its clock reading.
        const QDateTime moment = value.toDateTime();
        date = moment.date();
        time = moment.time();
    } else {
        // The first ten characters must be the ISO date; a longer text needs a 'T' or a space
        // after it and then a valid time.
        const QString text = value.toString().trimmed();
        date = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
        if (date.isValid() && text.size() > 10) {
            const QChar separator = text.at(10);
            const QTime clock = separator == u'T' || separator == u' '
                ? QTime::fromString(QStringView(text).sliced(11), Qt::ISODateWithMs)
                : QTime();
            // A date followed by something unreadable is refused as a whole, so that the extra
            // text is not silently lost in the output.
            if (!clock.isValid())
                return QDateTime();
            time = clock;
        }
    }
    if (!date.isValid())
        return QDateTime();
    // Built as UTC so that formatting gives back the same date and time with no conversion.
    return QDateTime(date, time, Qt::UTC);
}

namespace {

constexpr char32_t ellipsisCode = 0x2026;
// Room for the rounding of widths summed in floats.
constexpr double fitTolerance = 0.01; // mm

// Widths as the PDF draws a text: each character's advance in its font, without kerning; the
// preview and the printer draw the same font, within its box.
struct TextMeasure
{
    // Set by measureOf(); the methods that measure use it without a test for null.
    FontFace *face = nullptr;
    double scale = 0; // millimetres per font unit

    // Reads one character and moves `i` past it, by two units for a surrogate pair. A lone
    // surrogate is returned as it is and still moves `i`, so the loops that call this end.
    static char32_t next(QStringView text, qsizetype &i)
    {
        const char16_t c = text[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, text[i++].unicode());
        return c;
    }

    double advance(char32_t code) const
    {
        // The page count is known only when the page is drawn: room for seven digits.
        if (code == ReportDocument::pageCountMarker().at(0).unicode())
            return 7 * advance(U'0');
        if (code == U'\n' || code == U'\r' || code == U'\t')
            code = U' '; // drawn on one line, as a space
        // The low 16 bits of the glyph's value are its advance in font units; the scale makes
        // millimetres of them.
        return (face->glyph(code) & 0xFFFF) * scale;
    }

    // Measures by the same steps as line() and lines(), so that a text found to fit here fits
    // there too.
    double width(QStringView text) const
    {
        double total = 0;
        for (qsizetype i = 0; i < text.size();)
            total += advance(next(text, i));
        return total;
    }

    // The text on one line within `width`: whole when it fits, else shortened with an ellipsis. A
    // number is never shortened, which would show another number: it fills its box with '#'.
    QString line(const QString &text, double width, bool number) const
    {
        // The tolerance keeps a text that exactly fills its box from being shortened by a rounding
        // error.
        if (this->width(text) <= width + fitTolerance)
            return text;
        // The quotient is cut to whole signs: a box of 10 mm with a '#' of 2 mm gives 5. A box
        // narrower than one sign gives an empty text.
        if (number)
            return QString(qsizetype(std::max(0.0, (width + fitTolerance) / advance(U'#'))), QLatin1Char('#'));
        // Room for the ellipsis is set aside first; when not even that fits, the text is left
        // empty.
        const double room = width + fitTolerance - advance(ellipsisCode);
        if (room < 0)
            return QString();
        double used = 0;
        qsizetype cut = 0;
        for (qsizetype i = 0; i < text.size();) {
            used += advance(next(text, i));
            if (used > room)
                break;
            // The cut moves on after a whole character has fitted, so a surrogate pair is not
            // split.
            cut = i;
        }
        QString shortened = text.left(cut);
        // Spaces before the cut are dropped, so the ellipsis follows the last word directly.
        while (!shortened.isEmpty() && shortened.back().isSpace())
            shortened.chop(1);
        return shortened + QChar(ellipsisCode);
    }

    // The text in lines within `width`, broken at spaces (a word longer than a line anywhere) and
    // at its own line breaks; at most `maxLines`, the last shortened when more would follow.
    QStringList lines(const QString &text, double width, int maxLines) const
    {
        const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
        const bool breaks = std::any_of(text.begin(), text.end(), isBreak);
        // A text that fits and has no break of its own is returned untouched, without the trimming
        // done below.
        if (!breaks && this->width(text) <= width + fitTolerance)
            return { text };
        QStringList out;
        QStringList paragraphs { text };
        // The pair "\r\n" is replaced first; otherwise it would count as two breaks and leave an
        // empty line.
        if (breaks)
            paragraphs = QString(text)
                             .replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"))
                             .replace(u'\r', u'\n')
                             .split(u'\n');
        for (const QString &paragraph : paragraphs) {
            qsizetype start = 0, lastSpace = -1;
            double used = 0;
            // Stops once there is one line more than allowed: that is enough to know that the text
            // must be shortened, and the rest of a long text need not be measured.
            for (qsizetype i = 0; i < paragraph.size() && out.size() <= maxLines;) {
                const qsizetype at = i;
                const char32_t code = next(paragraph, i);
                const double w = advance(code);
                // A line takes at least one character, however narrow the box, or the loop would
                // not move on. A space does not start a new line; it may stick out over the edge
                // and is trimmed later.
                if (used + w > width + fitTolerance && at > start && code != U' ') {
                    // Breaks at the last space of the line, or before the current character if it
                    // has none. With room for eight equal characters, "alpha beta" overflows at
                    // the 't', goes back to the space and gives "alpha" and "beta".
                    const qsizetype end = lastSpace > start ? lastSpace : at;
                    out << paragraph.mid(start, end - start);
                    i = start = end;
                    // The spaces at the break belong to neither line. `i` goes back with `start`,
                    // so the word carried over is measured again on its new line.
                    while (start < paragraph.size() && paragraph.at(start) == u' ')
                        i = ++start;
                    used = 0;
                    lastSpace = -1;
                    continue;
                }
                if (code == U' ')
                    lastSpace = at;
                used += w;
            }
            if (out.size() > maxLines)
                break;
            // What is left of the paragraph becomes its last line; an empty paragraph gives an
            // empty line, which keeps blank lines of the text.
            QString rest = paragraph.mid(start);
            while (!rest.isEmpty() && rest.back().isSpace())
                rest.chop(1);
            out << rest;
        }
        for (QString &l : out) {
            while (!l.isEmpty() && l.back().isSpace())
                l.chop(1);
        }
        if (out.size() > maxLines) {
            // The last line allowed is joined with the one that follows and then shortened, so it
            // is filled up to the edge instead of ending at its word break. This needs `maxLines`
            // to be at least 1, which prepare() sees to.
            const QString last = out.mid(maxLines - 1).join(u' ');
            out.resize(maxLines);
            out.last() = line(last, width, false);
            // More follows: the last line says so even when the words left would fit on it.
            QString &l = out.last();
            // Characters are dropped until the ellipsis fits. An emptied line takes it in any
            // case, which ends the loop even in a box narrower than the ellipsis.
            while (!l.endsWith(QChar(ellipsisCode))) {
                if (this->width(l) + advance(ellipsisCode) <= width + fitTolerance || l.isEmpty())
                    l += QChar(ellipsisCode);
                else
                    l.chop(1);
            }
        }
        return out;
    }
};

// An element with all that does not depend on the row worked out beforehand: its column, font,
// measure and format. It points to the definition's element and does not own it.
struct Compiled
{
    enum class Kind { Text, Field, Total, System, Shape };
    const TReportElement *element = nullptr;
    Kind kind = Kind::Text;
    // The index of the value in a row; -1 for elements that read no column, among them a count of
    // rows.
    int column = -1;
    int slot = -1; // totals
    quint16 font = 0;
    TextMeasure measure;
    DisplayFormat format; // fields and totals
};

// A band ready for layout. A null `band` means the definition has none of that kind: it then has
// no height and prepare() gives no elements for it.
struct CompiledBand
{
    const TReportBand *band = nullptr;
    std::vector<Compiled> elements;
    double height() const { return band ? band->Height() : 0; }
};

// The running state of one total element; an element in each of two footers has two slots, even
// over the same column.
struct TotalSlot
{
    int group = -1; // -1: the whole report
    TTotalKind kind = TReportEnums::tkSum;
    double sum = 0;
    // The values that were not null, or the rows when the total names no column.
    qint64 count = 0;
};

// Holds the state of one run. `m_y` is the line, in millimetres from the page's top, where the
// next band goes, and `m_bodyTop` the line below the headings; when they are equal the page has no
// content yet. The `m_keep...` members mark the last row, with any headers opened for it, that a
// footer may take along to a new page.
class Layout
{
public:
    // The definition and the cursor are kept by reference and must outlive the run; `owned` is
    // null when the caller keeps the cursor. Column names are asked for here, before the first row
    // is fetched.
    Layout(
        const TReportDefinition &definition, RowCursor &rows, std::unique_ptr<RowCursor> owned, LayoutOptions options)
        : m_definition(definition)
        , m_rows(&rows)
        , m_ownedRows(std::move(owned))
        , m_printTime(options.printTime.isValid() ? options.printTime : QDateTime::currentDateTime())
    {
        m_doc.title = definition.Title();
        m_doc.filters = options.filters;
        m_doc.complete = false;
        // A page size given in the options takes the place of the definition's.
        m_doc.pageSize = options.pageSize.isEmpty() ? definition.PageSize() : options.pageSize;
        const QStringList columns = rows.columns();
        // Names are stored in capitals for a search that ignores case. When two columns have the
        // same name, the first one is found.
        for (int i = 0; i < columns.size(); ++i)
            m_columns.emplace(columns[i].toUpper(), i);
        m_values.resize(size_t(columns.size()));
        // Both rows have their full size from the start, so a band placed before the first row
        // finds an empty value for each column.
        m_previous.resize(m_values.size());

        for (const TReportBand *band : definition.Bands()) {
            if (band->BandType() == TReportEnums::btGroupFooter)
                continue;
            CompiledBand compiled = compile(band, -1);
            switch (band->BandType()) {
            case TReportEnums::btTitle:
                setOnce(m_title, compiled);
                break;
            case TReportEnums::btPageHeader:
                setOnce(m_pageHeader, compiled);
                break;
            case TReportEnums::btColumnHeader:
                setOnce(m_columnHeader, compiled);
                break;
            case TReportEnums::btGroupHeader:
                m_groupHeaders.push_back(compiled);
                m_groupColumns.push_back(columnOf(band->GroupExpression(), band));
                // An empty footer for each header, so that the same index means the same group in
                // both lists.
                m_groupFooters.emplace_back();
                break;
            case TReportEnums::btGroupFooter:
                break;
            case TReportEnums::btDetail:
                setOnce(m_detail, compiled);
                break;
            case TReportEnums::btSummary:
                setOnce(m_summary, compiled);
                break;
            case TReportEnums::btPageFooter:
                setOnce(m_pageFooter, compiled);
                break;
            }
        }
        // Footers after their headers are known, so a footer listed first still finds its group.
        for (const TReportBand *band : definition.Bands()) {
            if (band->BandType() != TReportEnums::btGroupFooter)
                continue;
            const int group = groupOf(band->GroupExpression());
            // Refuse() is counted on not to return: the index used below would be negative.
            if (group < 0)
                definition.Refuse(band,
                    QCoreApplication::translate(
                        "report::ReportLayout", "The group footer '%1' has no group header for '%2'.")
                        .arg(band->objectName(), band->GroupExpression()));
            // The first footer of a group is kept; a further one is not compiled and so adds no
            // total slots.
            if (!m_groupFooters[size_t(group)].band)
                m_groupFooters[size_t(group)] = compile(band, group);
        }
        m_openKeys.resize(m_groupHeaders.size());
        m_headerValues.resize(m_groupHeaders.size());
    }

    // Lays out rows until a limit of the step is reached; true means the run is over, be it at the
    // last row, by a failure or by a stop. The condition is tested after a row, so each call gets
    // on by at least one.
    bool step(const LayoutStep &step)
    {
        if (m_done)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + step.time;
        int rows = 0;
        auto more = [&] {
            // The last page is still being filled and does not count: a step of one page ends once
            // the second page has been started.
            if (step.pages > 0 && m_doc.pageCount() - 1 >= step.pages)
                return false;
            // A row limit replaces the time limit; the clock matters just when no row limit is
            // given.
            return step.rows > 0 ? rows < step.rows : std::chrono::steady_clock::now() < deadline;
        };
        try {
            do {
                const bool row = m_rows->next();
                // The start waits for the first step, so that listeners and the choice of laying
                // out pages can be set after construction.
                if (!m_started) {
                    m_started = true;
                    for (RowListener *listener : m_listeners)
                        listener->begin(m_rows->columns());
                    // A report with no rows and a text for that case prints it alone.
                    m_empty = !row && !m_definition.EmptyText().isEmpty();
                    // After `m_empty` is known, since an empty report's page leaves out the column
                    // headings.
                    if (m_pages)
                        newPage();
                }
                if (!row) {
                    finishRows();
                    return true;
                }
                layoutRow();
                ++rows;
            } while (more());
        } catch (const std::exception &e) {
            // The exception is kept rather than let through: the pages made so far stay readable,
            // and the caller can show the message or throw the exception again.
            m_failure = std::current_exception();
            m_error = vcl::ExceptionMessage(e);
            stop(false);
            return true;
        }
        return false;
    }

    // Ends a run that did not reach its last row: the page under way gets its footer, and the
    // totals of groups and report, which would count only part of the rows, are not printed.
    void stop(bool cancelled)
    {
        if (m_done)
            return;
        m_doc.cancelled = cancelled;
        m_doc.interrupted = true;
        // No page was begun, because the stop came before the first step or no pages are laid out.
        // The document still gets one, left blank.
        if (m_doc.pageCount() == 0)
            m_doc.pages.emplace_back();
        else
            finishPage();
        // Marks the document complete as well; `interrupted` is what tells such a run from one
        // that read all its rows.
        end();
    }

    // The listener is not owned and must live until the run ends. One added after the first step
    // has missed begin().
    void addListener(RowListener *listener) { m_listeners.push_back(listener); }
    // To be set before the first step, which is where the first page is made.
    void setPages(bool pages) { m_pages = pages; }

    bool done() const { return m_done; }
    const QString &error() const { return m_error; }
    std::exception_ptr failure() const { return m_failure; }
    const ReportDocument &document() const { return m_doc; }
    // Moves the document out, so the accessors that read it have nothing useful to give
    // afterwards.
    ReportDocument take() { return std::move(m_doc); }
    std::vector<ReportPage> releasePagesBefore(int page) { return m_doc.releasePagesBefore(page); }

private:
    // The order matters: footers are printed with the previous row and the old totals, headers
    // then reset the totals of their groups, and just after that is the new row added.
    void layoutRow()
    {
        // Every value is read again below: the old ones are moved, not copied.
        m_previous.swap(m_values);
        for (size_t c = 0; c < m_values.size(); ++c)
            m_values[c] = m_rows->value(int(c));
        // The outermost group whose key changed; it and the groups inside it close and open again,
        // even if an inner key is the same. With three groups and a change in the second,
        // `changed` is 1. With no change it equals the number of groups and the loops below do
        // nothing.
        int changed = int(m_groupHeaders.size());
        for (int g = 0; g < int(m_groupHeaders.size()); ++g) {
            if (!m_any || m_openKeys[size_t(g)] != key(g)) {
                changed = g;
                break;
            }
        }
        tellRow(changed);
        // Without pages, openGroup() does not run, so the keys are remembered here; no totals are
        // kept in this mode.
        if (!m_pages) {
            for (int g = changed; g < int(m_groupHeaders.size()); ++g)
                m_openKeys[size_t(g)] = key(g);
            m_any = true;
            ++m_doc.rows;
            return;
        }
        if (m_any)
            closeGroups(changed);
        // Forgets the headers of earlier rows, so that openGroup() marks where those of this row
        // begin.
        m_headersFrom = npos;
        for (int g = changed; g < int(m_groupHeaders.size()); ++g)
            openGroup(g);
        // Before the detail is prepared, so a total inside the detail band already includes this
        // row.
        accumulate();
        double height = prepare(m_detail, m_values, m_pending);
        if (ensureSpace(height))
            height = prepare(m_detail, m_values, m_pending); // on the new page's number
        // A footer that carries this row to the next page takes the headers just opened above it.
        const bool withHeaders = m_headersFrom != npos && m_headersPage == m_doc.pageCount();
        // Noted before put() moves `m_y`: where on the page the row, or the headers opened with
        // it, begins. Headers count just when they are on the same page as the row.
        m_keepFrom = withHeaders ? m_headersFrom : m_doc.pages.back().size();
        m_keepTop = withHeaders ? m_headersTop : m_y;
        // Headers that travel with the row must not be repeated by the new page as well, so just
        // the groups outside `changed` are left for it.
        m_keepGroups = withHeaders ? changed : int(m_groupHeaders.size());
        put(m_pending, height);
        m_any = true;
        ++m_doc.rows;
    }

    // The listeners hear the groups that close and open before the row, as the layout prints them.
    void tellRow(int changed)
    {
        // Groups close from the innermost outwards with the values of their last row, and open
        // from the outermost inwards with those of the new one.
        const int groups = int(m_groupHeaders.size());
        for (RowListener *listener : m_listeners) {
            if (m_any) {
                for (int g = groups - 1; g >= changed; --g)
                    listener->groupClosed(g, m_previous);
            }
            for (int g = changed; g < groups; ++g)
                listener->groupOpened(g, m_values);
            listener->row(m_values);
        }
    }

    // Runs when the cursor has no more rows: closes what is open, prints the summary or the text
    // for an empty report, and ends the last page.
    void finishRows()
    {
        for (RowListener *listener : m_listeners) {
            if (m_any) {
                // No new row was read, so `m_values` still holds the last one; in tellRow() the
                // last row of a closing group is in `m_previous`.
                for (int g = int(m_groupHeaders.size()) - 1; g >= 0; --g)
                    listener->groupClosed(g, m_values);
            }
            listener->end();
        }
        if (!m_pages) {
            end();
            return;
        }
        if (m_any) {
            // closeGroups() and the summary take their values from `m_previous`, which is still
            // one row behind here.
            m_previous = m_values;
            closeGroups(0);
        }
        if (m_empty)
            placeEmptyText();
        else if (m_summary.band)
            placeWhereItFits(m_summary, m_previous);
        finishPage();
        end();
    }

    void end()
    {
        m_done = true;
        m_doc.complete = true;
        // The statement goes as soon as its rows are read or no longer wanted.
        m_ownedRows.reset();
        // step() returns before it would use the cursor once `m_done` is set, and a caller's own
        // cursor may now go away.
        m_rows = nullptr;
    }

private:
    // The first band of a kind is used; later ones of the same kind are ignored.
    static void setOnce(CompiledBand &slot, const CompiledBand &band)
    {
        if (!slot.band)
            slot = band;
    }

    // The position among the group headers in the definition's order, which is also the index into
    // `m_groupHeaders`; -1 when none has this expression. Of two headers with the same expression
    // the first is found.
    int groupOf(const QString &expression) const
    {
        const QList<TReportBand *> bands = m_definition.Bands();
        int index = 0;
        for (const TReportBand *band : bands) {
            if (band->BandType() != TReportEnums::btGroupHeader)
                continue;
            if (band->GroupExpression().compare(expression, Qt::CaseInsensitive) == 0)
                return index;
            ++index;
        }
        return -1;
    }

    // Finds a column by name, ignoring case and surrounding spaces. As in the constructor,
    // Refuse() is relied on not to return, since the iterator is read right after it.
    int columnOf(const QString &name, const QObject *where) const
    {
        const auto it = m_columns.find(name.trimmed().toUpper());
        if (it == m_columns.end())
            m_definition.Refuse(where,
                QCoreApplication::translate("report::ReportLayout",
                    "The report element '%1' names the column '%2', which the query does not give.")
                    .arg(where->objectName(), name));
        return it->second;
    }

    quint16 fontIndex(const TReportFont *font)
    {
        return fontIndex(FontSpec { font->Name(), font->Size(), font->Style() });
    }

    // Elements store a small index instead of a font. Equal fonts share an entry, and entries are
    // just added at the end, so an index given out stays valid.
    quint16 fontIndex(const FontSpec &spec)
    {
        const auto it = std::find(m_doc.fonts.begin(), m_doc.fonts.end(), spec);
        if (it != m_doc.fonts.end())
            return quint16(it - m_doc.fonts.begin());
        m_doc.fonts.push_back(spec);
        return quint16(m_doc.fonts.size() - 1);
    }

    TextMeasure measureOf(const FontSpec &spec)
    {
        FontFace *face = m_faces.faceFor(
            spec.family, spec.style.testFlag(TReportEnums::fsBold), spec.style.testFlag(TReportEnums::fsItalic));
        // From points to millimetres per font unit. At 10 points and 1000 units per em a unit is
        // about 0.00353 mm, so a digit 500 units wide takes about 1.76 mm.
        return { face, spec.size / face->unitsPerEm * 25.4 / 72 };
    }

    // Prepares each element of a band. `footerGroup` is the group its totals belong to; -1 makes
    // them run over the whole report, as for bands that are not group footers.
    CompiledBand compile(const TReportBand *band, int footerGroup)
    {
        CompiledBand compiled;
        compiled.band = band;
        for (const TReportElement *element : band->Elements()) {
            Compiled c;
            c.element = element;
            c.font = fontIndex(element->Font());
            c.measure = measureOf(m_doc.fonts[c.font]);
            if (auto *total = qobject_cast<const TReportTotal *>(element)) {
                c.kind = Compiled::Kind::Total;
                // A total without a field can count rows but has nothing to sum, so a sum of that
                // kind is refused.
                if (!total->FieldName().trimmed().isEmpty())
                    c.column = columnOf(total->FieldName(), total);
                else if (total->Kind() == TReportEnums::tkSum)
                    m_definition.Refuse(total,
                        QCoreApplication::translate("report::ReportLayout", "The total '%1' sums no field.")
                            .arg(total->objectName()));
                // The slot's index is taken before the slot is added, so it points to the new one.
                c.slot = int(m_slots.size());
                m_slots.push_back({ footerGroup, total->Kind(), 0, 0 });
                const QString format = total->DisplayFormat();
                // A sum shows two decimals unless its format says otherwise.
                c.format = DisplayFormat(
                    format.isEmpty() && total->Kind() == TReportEnums::tkSum ? QStringLiteral("#,##0.00") : format);
            } else if (auto *field = qobject_cast<const TReportField *>(element)) {
                c.kind = Compiled::Kind::Field;
                c.column = columnOf(field->FieldName(), field);
                c.format = DisplayFormat(field->DisplayFormat());
            } else if (qobject_cast<const TReportSystem *>(element)) {
                c.kind = Compiled::Kind::System;
            } else if (qobject_cast<const TReportShape *>(element)) {
                c.kind = Compiled::Kind::Shape;
            }
            // An element of none of the classes tested above stays Kind::Text and is cast to
            // TReportText in prepare(); a new element class therefore needs a branch of its own
            // here.
            compiled.elements.push_back(c);
        }
        return compiled;
    }

    // The group's value in the current row as text. A null and an empty text give the same key, so
    // they fall into one group.
    QString key(int group) const
    {
        const QVariant &v = m_values[size_t(m_groupColumns[size_t(group)])];
        return v.isNull() ? QString() : v.toString();
    }

    void openGroup(int group)
    {
        m_openKeys[size_t(group)] = key(group);
        // Kept for repeating the header on later pages, where it shows the values of the row that
        // opened the group.
        m_headerValues[size_t(group)] = m_values;
        for (TotalSlot &slot : m_slots) {
            // Resets this group's totals and those of the groups inside it. Slots of the whole
            // report have -1 and keep counting.
            if (slot.group >= group) {
                slot.sum = 0;
                slot.count = 0;
            }
        }
        // A header does not stay alone at the foot of a page: it goes with the first row, as tall
        // as its wrapped texts make it.
        const CompiledBand &header = m_groupHeaders[size_t(group)];
        // `m_openGroups` does not include this group yet: a page started here repeats the outer
        // headers, and this one is then placed as new, not as continued.
        double height = prepare(header, m_values, m_pending);
        if (ensureSpace(height + prepare(m_detail, m_values, m_firstRow)))
            height = prepare(header, m_values, m_pending);
        // The first header opened for the row marks the start of the block. If a later header went
        // to a new page, the start is set again there, as the earlier ones stayed behind.
        if (m_headersFrom == npos || m_headersPage != m_doc.pageCount()) {
            m_headersFrom = m_doc.pages.back().size();
            m_headersTop = m_y;
            m_headersPage = m_doc.pageCount();
        }
        put(m_pending, height);
        m_openGroups = group + 1;
    }

    // Closes the groups from the innermost down to `from`, each footer with its last row.
    void closeGroups(int from)
    {
        for (int g = int(m_groupHeaders.size()) - 1; g >= from; --g) {
            // The group still counts as open while its footer is placed, so a new page begun for
            // the footer repeats its header.
            m_openGroups = g + 1;
            const CompiledBand &footer = m_groupFooters[size_t(g)];
            if (footer.band) {
                double height = prepare(footer, m_previous, m_pending);
                bool moved = false;
                // The last row goes along with the footer unless it already stands at the top of
                // the body, where a new page would give it no more room, or unless no row was
                // placed on this page.
                if (m_y + height > limit() && m_keepTop > m_bodyTop && m_keepFrom != npos) {
                    carryToNewPage();
                    moved = true;
                } else {
                    moved = ensureSpace(height);
                }
                if (moved)
                    height = prepare(footer, m_previous, m_pending);
                put(m_pending, height);
            }
            // Closed from here on: page breaks for the outer footers no longer repeat this header.
            m_openGroups = g;
        }
    }

    // The last row and what follows it move to a new page, so that a footer has its row above it.
    void carryToNewPage()
    {
        ReportPage carried;
        // Taken off before the page gets its footer, or the footer's elements would be part of the
        // tail. The shift is still 0, since the new position is not known until the new page has
        // its headings.
        m_doc.pages.back().moveTail(m_keepFrom, carried, 0);
        const double height = m_y - m_keepTop;
        const double oldTop = m_keepTop;
        m_y = m_keepTop;
        // Headers carried along with their first row are not repeated above it.
        const int open = m_openGroups;
        // Limited just for the new page and restored after it, as the groups themselves are still
        // open.
        m_openGroups = std::min(m_openGroups, m_keepGroups);
        newPage();
        m_openGroups = open;
        // The distance between the old and the new place. A block from 270 to 276 mm on a page
        // whose body begins at 30 is shifted by -240, and `m_y` ends at 36.
        const float shift = float(m_y - oldTop);
        // newPage() cleared the mark. The block is now at the top of the body, so an outer footer
        // that follows will not carry it once more.
        m_keepFrom = m_doc.pages.back().size();
        m_keepTop = m_y;
        carried.moveTail(0, m_doc.pages.back(), shift);
        m_y += height;
    }

    // Adds the current row to each total, whatever band it is in. A total without a column counts
    // the row; otherwise nulls are left out of both count and sum.
    void accumulate()
    {
        for (const CompiledBand *band : totalBands()) {
            for (const Compiled &c : band->elements) {
                if (c.kind != Compiled::Kind::Total)
                    continue;
                TotalSlot &slot = m_slots[size_t(c.slot)];
                if (c.column < 0) {
                    ++slot.count;
                    continue;
                }
                const QVariant &v = m_values[size_t(c.column)];
                if (v.isNull())
                    continue;
                ++slot.count;
                slot.sum += v.toDouble();
            }
        }
    }

    std::vector<const CompiledBand *> totalBands()
    {
        // Collected at the first call and kept. The pointers lead into the lists of headers and
        // footers, which must not grow after the constructor.
        if (m_totalBands.empty()) {
            for (const CompiledBand *band :
                { &m_title, &m_pageHeader, &m_columnHeader, &m_detail, &m_summary, &m_pageFooter })
                m_totalBands.push_back(band);
            for (const CompiledBand &band : m_groupHeaders)
                m_totalBands.push_back(&band);
            for (const CompiledBand &band : m_groupFooters)
                m_totalBands.push_back(&band);
        }
        return m_totalBands;
    }

    // The lowest line the body may reach. A page of 297 mm with a bottom margin of 10 and a page
    // footer of 8 gives 279.
    double limit() const { return m_doc.pageSize.height() - m_definition.BottomMargin() - m_pageFooter.height(); }

    // Starts a new page unless `height` fits on this one; true when it did.
    bool ensureSpace(double height)
    {
        // A band taller than a page goes on a page of its own rather than looping.
        if (m_y + height > limit() && m_y > m_bodyTop) {
            newPage();
            return true;
        }
        return false;
    }

    // Ends the page under way and opens the next with its headings: page header, title on the
    // first page, column headings, then the headers of the open groups.
    void newPage()
    {
        if (m_doc.pageCount() > 0)
            finishPage();
        m_doc.pages.emplace_back();
        // No row is on the new page yet, so there is nothing a footer could carry off.
        m_keepFrom = npos;
        m_y = m_definition.TopMargin();
        place(m_pageHeader, m_values);
        // The page was just added, so a count of one means the first page.
        if (m_doc.pageCount() == 1)
            place(m_title, m_values);
        if (!m_empty)
            place(m_columnHeader, m_values);
        for (int g = 0; g < m_openGroups; ++g)
            place(m_groupHeaders[size_t(g)], m_headerValues[size_t(g)], true);
        // Whatever is placed from here on is content; ensureSpace() compares with this line to
        // avoid starting page after page for a band that is too tall.
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (m_pageFooter.band) {
            // The footer's place is fixed at the foot of the page, however far the body got.
            m_y = m_doc.pageSize.height() - m_definition.BottomMargin() - m_pageFooter.height();
            place(m_pageFooter, m_values);
        }
        m_doc.pages.back().squeeze();
    }

    void place(const CompiledBand &band, const std::vector<QVariant> &values, bool continued = false)
    {
        // put() takes the elements by reference and runs after prepare() has filled them. The
        // separate list leaves `m_pending` untouched when a page break places headings.
        put(m_scratch, prepare(band, values, m_scratch, continued));
    }

    // Places a band on this page if it fits, else on a new one.
    void placeWhereItFits(const CompiledBand &band, const std::vector<QVariant> &values)
    {
        // Used for the summary.
        double height = prepare(band, values, m_pending);
        if (ensureSpace(height))
            height = prepare(band, values, m_pending);
        put(m_pending, height);
    }

    // Adds elements placed from the band's top to the page at the current line.
    void put(const std::vector<PlacedElement> &elements, double height)
    {
        // Turns tops relative to the band into tops on the page and moves the current line below
        // the band. It does not check the space; callers do that first.
        ReportPage &page = m_doc.pages.back();
        for (PlacedElement e : elements) {
            e.top = float(m_y + e.top);
            page.add(e);
        }
        m_y += height;
    }

    // The band's elements for these values, from the band's top, each text fitted to its box;
    // returns the band's height, grown by the further lines of wrapped texts. A group header
    // repeated on a new page (`continued`) says so after its texts.
    double prepare(const CompiledBand &band, const std::vector<QVariant> &values, std::vector<PlacedElement> &out,
        bool continued = false)
    {
        out.clear();
        if (!band.band)
            return 0;
        const double x = m_definition.LeftMargin();
        double height = band.height();
        // The right edge of the texts, measured from the left margin; the note on a repeated
        // header goes beyond it.
        double textsRight = -1;
        const Compiled *firstText = nullptr;
        for (const Compiled &c : band.elements) {
            PlacedElement e;
            const QRectF r = c.element->Rect();
            e.left = float(x + r.left());
            e.top = float(r.top());
            e.width = float(r.width());
            e.height = float(r.height());
            e.font = c.font;
            e.alignment = quint8(c.element->Alignment());
            bool number = false;
            switch (c.kind) {
            case Compiled::Kind::Text:
                e.text = static_cast<const TReportText *>(c.element)->Caption();
                break;
            case Compiled::Kind::Field: {
                // Without values the field stays blank instead of reading past the end.
                if (values.empty())
                    break;
                const QVariant &value = values[size_t(c.column)];
                e.text = c.format.apply(value);
                const int type = value.metaType().id();
                // A number, by its format or by its type, is kept on one line and filled with '#'
                // when too wide, instead of being wrapped or cut.
                number = c.format.isNumber() || type == QMetaType::Int || type == QMetaType::LongLong
                    || type == QMetaType::Double || type == QMetaType::UInt || type == QMetaType::ULongLong;
                break;
            }
            case Compiled::Kind::Total: {
                const TotalSlot &slot = m_slots[size_t(c.slot)];
                e.text = c.format.apply(slot.kind == TReportEnums::tkCount ? QVariant(slot.count) : QVariant(slot.sum));
                number = true;
                break;
            }
            case Compiled::Kind::System:
                e.text = systemText(static_cast<const TReportSystem *>(c.element));
                break;
            case Compiled::Kind::Shape: {
                auto *shape = static_cast<const TReportShape *>(c.element);
                e.penWidth = float(shape->PenWidth());
                // Anything but a rectangle or a vertical line is drawn as a horizontal line.
                e.kind = shape->Shape() == TReportEnums::shRectangle ? PlacedElement::Kind::Rectangle
                    : shape->Shape() == TReportEnums::shVerticalLine ? PlacedElement::Kind::VerticalLine
                                                                     : PlacedElement::Kind::HorizontalLine;
                out.push_back(std::move(e));
                // Goes on to the next element: shapes have no text to fit and do not push the
                // "(continued)" note to the right.
                continue;
            }
            }
            if (!firstText)
                firstText = &c;
            textsRight = std::max(textsRight, r.right());
            if (e.text.isEmpty()) {
                out.push_back(std::move(e));
                continue;
            }
            // A box without height is handled here too, as the number of lines below is found by
            // dividing by it.
            if (!c.element->WordWrap() || number || r.height() <= 0) {
                e.text = c.measure.line(e.text, r.width(), number);
                out.push_back(std::move(e));
                continue;
            }
            // The element's own bound, and never more lines than a page's body holds.
            const double body = limit() - m_definition.TopMargin() - m_pageHeader.height() - m_columnHeader.height();
            // With a body of 240 mm, a box at the band's top and 5 mm high may have 48 lines; a
            // MaxLines of 3 makes it 3. At least one is asked for, which lines() needs.
            const QStringList lines = c.measure.lines(e.text, r.width(),
                std::max(1, std::min(c.element->MaxLines(), int((body - r.top()) / r.height()))));
            // Each line becomes an element of its own, one box height below the one before.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                PlacedElement line = e;
                line.top = float(r.top() + double(i) * r.height());
                line.text = lines[i];
                out.push_back(std::move(line));
            }
            // The first line is already within the band's height: a band of 6 mm with three lines
            // of 5 mm grows to 16. The tallest text decides, and the other elements keep their
            // places.
            height = std::max(height, band.height() + double(lines.size() - 1) * r.height());
        }
        if (continued && firstText) {
            const QRectF r = firstText->element->Rect();
            const double gap = 1.5;
            // The note stands to the right of the texts, on the line and in the font of the first
            // one; it is left out when nothing remains before the right margin.
            const double left = x + textsRight + gap;
            const double right = m_doc.pageSize.width() - m_definition.RightMargin();
            if (right > left) {
                PlacedElement e;
                e.left = float(left);
                e.top = float(r.top());
                e.width = float(right - left);
                e.height = float(r.height());
                e.font = firstText->font;
                e.text = firstText->measure.line(
                    QCoreApplication::translate("report::ReportLayout", "(continued)"), right - left, false);
                out.push_back(std::move(e));
            }
        }
        return height;
    }

    // The definition's line for a report without rows, across the page's width.
    void placeEmptyText()
    {
        // The text belongs to no element, so it is printed in the default font.
        const FontSpec spec;
        const quint16 font = fontIndex(spec);
        const double width = m_doc.pageSize.width() - m_definition.LeftMargin() - m_definition.RightMargin();
        const double height = 6;
        PlacedElement e;
        e.left = float(m_definition.LeftMargin());
        e.top = 1;
        e.width = float(width);
        e.height = float(height);
        e.font = font;
        e.text = measureOf(spec).line(m_definition.EmptyText(), width, false);
        ensureSpace(height + 2);
        // The line has 1 mm above it, from its top, and 1 mm below: 6 + 2 = 8 mm in all.
        put({ e }, height + 2);
    }

    // Fills in a page number, page count or print date. A caption of the element replaces the
    // default pattern and may use the same %1 and %2.
    QString systemText(const TReportSystem *system) const
    {
        QString text = system->Caption();
        if (text.isEmpty()) {
            switch (system->Data()) {
            case TReportEnums::sdPageNumber:
                text = QStringLiteral("%1");
                break;
            case TReportEnums::sdPageCount:
                text = QStringLiteral("%2");
                break;
            case TReportEnums::sdPageOfPages:
                text = QCoreApplication::translate("report::ReportLayout", "Page %1 of %2");
                break;
            case TReportEnums::sdPrintDate:
                text = QStringLiteral("%1");
                break;
            }
        }
        // %1 is the time of printing for a print date and the number of the current page for the
        // others. On page 3, "Page %1 of %2" is stored as "Page 3 of " and the marker.
        const QString first = system->Data() == TReportEnums::sdPrintDate
            ? m_printTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
            : QString::number(m_doc.pageCount());
        text.replace(QLatin1StringView("%1"), first);
        // The count is known only at the end: the text is finished when it is drawn.
        if (text.contains(QLatin1StringView("%2")))
            text.replace(QLatin1StringView("%2"), ReportDocument::pageCountMarker());
        return text;
    }

    static constexpr int npos = -1;

    const TReportDefinition &m_definition;
    // The owned cursor below or the caller's; null once the run has ended.
    RowCursor *m_rows;
    std::unique_ptr<RowCursor> m_ownedRows;
    ReportDocument m_doc;
    QDateTime m_printTime;
    std::map<QString, int> m_columns;
    FontFaces m_faces;
    // A band's elements before they go on the page; m_firstRow only measures a group's first row.
    std::vector<PlacedElement> m_pending, m_scratch, m_firstRow;
    CompiledBand m_title, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<CompiledBand> m_groupHeaders, m_groupFooters;
    // The column of each group's value, in the order of `m_groupHeaders`.
    std::vector<int> m_groupColumns;
    std::vector<const CompiledBand *> m_totalBands;
    std::vector<TotalSlot> m_slots;
    // The key each open group was opened with; a row with a different one ends the group.
    std::vector<QString> m_openKeys;
    std::vector<std::vector<QVariant>> m_headerValues;
    // The row being laid out and the one before it.
    std::vector<QVariant> m_values, m_previous;
    // How many groups, from the outermost, have their headers repeated on a new page.
    int m_openGroups = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    // The index on the last page of the first element that goes along with a footer; npos when
    // there is no row to carry.
    int m_keepFrom = npos;
    int m_keepGroups = 0; // the groups whose headers a carried row leaves behind
    // Where the headers opened for the current row begin.
    int m_headersFrom = npos;
    double m_headersTop = 0;
    // The page count when `m_headersFrom` was noted; an index from another page is recognised by
    // it and not used.
    int m_headersPage = 0;
    bool m_started = false;
    bool m_empty = false; // no rows: the definition's text instead of headings and summary
    // A row has been read, so there are groups to close.
    bool m_any = false;
    bool m_done = false;
    // When false, rows go just to the listeners and no page is built.
    bool m_pages = true;
    std::vector<RowListener *> m_listeners;
    QString m_error;
    std::exception_ptr m_failure;
    double m_keepTop = 0;
};

} // namespace

class ReportLayouter::Private
{
public:
    // In the initialisers `definition` is the parameter, a reference, which hides the member of
    // that name. It works for both constructors of the layouter, also when the owning pointer is
    // null.
    Private(std::unique_ptr<TReportDefinition> ownedDefinition, const TReportDefinition &definition, RowCursor &rows,
        std::unique_ptr<RowCursor> ownedRows, LayoutOptions options)
        : definition(std::move(ownedDefinition))
        , layout(definition, rows, std::move(ownedRows), std::move(options))
    {
    }
    // Before the layout, which reads it to the end.
    std::unique_ptr<TReportDefinition> definition;
    Layout layout;
};

// The definition and the cursor stay the caller's and must outlive the layouter.
ReportLayouter::ReportLayouter(const TReportDefinition &definition, RowCursor &rows, LayoutOptions options)
    : d(std::make_unique<Private>(nullptr, definition, rows, nullptr, std::move(options)))
{
}

// Takes over both objects; neither may be null.
ReportLayouter::ReportLayouter(
    std::unique_ptr<TReportDefinition> definition, std::unique_ptr<RowCursor> rows, LayoutOptions options)
{
    Q_ASSERT(definition && rows);
    // The references are to the objects themselves, which stay where they are when the pointers
    // that own them are moved.
    const TReportDefinition &def = *definition;
    RowCursor &cursor = *rows;
    d = std::make_unique<Private>(std::move(definition), def, cursor, std::move(rows), std::move(options));
}

ReportLayouter::~ReportLayouter() = default;

bool ReportLayouter::step(const LayoutStep &step)
{
    return d->layout.step(step);
}

// Steps in slices of 100 ms until the run is over. It also returns after a failure, so callers
// have to look at failure() or error().
void ReportLayouter::runToEnd()
{
    while (!d->layout.step({ std::chrono::milliseconds(100) })) { }
}

bool ReportLayouter::finished() const
{
    return d->layout.done();
}

// Ends the run where it is and keeps the pages laid out so far; it has no effect on a finished
// one.
void ReportLayouter::cancel()
{
    d->layout.stop(true);
}

// False after a failure, which interrupts the document without marking it cancelled.
bool ReportLayouter::cancelled() const
{
    return d->layout.document().cancelled;
}

QString ReportLayouter::error() const
{
    return d->layout.error();
}

std::exception_ptr ReportLayouter::failure() const
{
    return d->layout.failure();
}

const ReportDocument &ReportLayouter::document() const
{
    return d->layout.document();
}

// The pages that will not change any more. During the run the last one is still being filled: with
// five pages begun, four are done.
int ReportLayouter::pagesDone() const
{
    const int pages = d->layout.document().pageCount();
    return finished() ? pages : std::max(0, pages - 1);
}

std::vector<ReportPage> ReportLayouter::releasePagesBefore(int page)
{
    // Held back to the finished pages, since the layout still writes to the last one. With four
    // done, a request for 10 releases the pages numbered below 4.
    return d->layout.releasePagesBefore(std::min(page, pagesDone()));
}

void ReportLayouter::addRowListener(RowListener *listener)
{
    d->layout.addListener(listener);
}

void ReportLayouter::setLayingOutPages(bool pages)
{
    d->layout.setPages(pages);
}

// For a finished run, and once: the document is moved out and not copied.
ReportDocument ReportLayouter::takeDocument()
{
    Q_ASSERT(finished());
    return d->layout.take();
}

// Lays out the whole report in one call. A failure is thrown again as the original exception, and
// the pages made until then are dropped.
ReportDocument layoutReport(const TReportDefinition &definition, RowCursor &rows, const LayoutOptions &options)
{
    ReportLayouter layouter(definition, rows, options);
    layouter.runToEnd();
    if (const std::exception_ptr failure = layouter.failure())
        std::rethrow_exception(failure);
    return layouter.takeDocument();
}

} // namespace report
