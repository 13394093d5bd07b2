/*
 * Writes the rows of a report run as tables, one class for CSV and one for XLSX over a shared
 * base. `begin` maps the report's fields to query columns, and the run then feeds `groupOpened`,
 * `row`, `groupClosed` and `end`. A write error on the way is only remembered: `finish` closes the
 * file and turns the first error into an exception, while `cancel` drops the file. The CSV repeats
 * the groups' fields on every line, where the sheet gives groups bands of their own with formulas
 * for totals. RowSpool keeps rows in a file so that they can be read again later through a
 * RowCursor.
 */
#include "report/TableExport.h"

#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportRun.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <xlsxwriter.h>

namespace report {

namespace {

// The first band of the type in the definition's order, or null when the report has none, so
// callers must test the result.
const TReportBand *bandOf(const TReportDefinition &definition, TBandType type)
{
    for (const TReportBand *band : definition.Bands()) {
        if (band->BandType() == type)
            return band;
    }
    return nullptr;
}

// Negative when the two do not meet, and then its size is the gap between them. A column from 10
// to 40 and a rectangle from 30 to 60 give 40 - 30 = 10; a rectangle starting at 50 gives 40 - 50
// = -10. `sheetColumnOf` relies on this to pick the nearest column.
double overlap(double left, double width, const QRectF &rect)
{
    return std::min(left + width, rect.right()) - std::max(left, rect.left());
}

// Goes by the stored type alone: a number held as a string is not one here, and counts as a number
// in `typed` only through its display format.
bool isNumberType(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
        || type == QMetaType::ULongLong;
}

// A value as the file types it.
struct Typed
{
    // Tells which of the members below is filled: `number` and `integer` for Number, `moment` for
    // Moment, `text` for Text, none for Empty.
    enum class Kind { Empty, Number, Moment, Text } kind = Kind::Empty;
    double number = 0;
    bool integer = false;
    QDateTime moment;
    QString text;
};

// Sorts a value into one of the four kinds, from the value's own type and the report's display
// format. Each step falls through when its conversion fails, so text is the last resort and
// nothing but a null ends up Empty.
Typed typed(const QVariant &value, const DisplayFormat &format)
{
    Typed t;
    if (value.isNull() || !value.isValid())
        return t;
    const int type = value.metaType().id();
    // Moments are tried before numbers. A string under a date format gets its chance here too, and
    // goes on to the tests below when no valid moment comes of it.
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || format.isMoment()) {
        t.moment = DisplayFormat::momentOf(value);
        if (t.moment.isValid()) {
            t.kind = Typed::Kind::Moment;
            return t;
        }
    }
    if (isNumberType(value) || format.isNumber()) {
        bool ok = false;
        t.number = value.toDouble(&ok);
        if (ok) {
            t.kind = Typed::Kind::Number;
            t.integer = isIntegerType(value);
            return t;
        }
    }
    t.kind = Typed::Kind::Text;
    t.text = value.toString();
    return t;
}

// A moment with no format of its own: the date, and the time when it has one.
QString momentText(const QDateTime &moment, const DisplayFormat &format)
{
    // The usual date written by hand: the general formatter costs more than the rest of a line.
    if ((format.text() == QLatin1String("dd/mm/yyyy") || !format.isMoment()) && moment.time() == QTime(0, 0)) {
        // Builds the ten characters digit by digit: 5 March 2024 gives 0 and 5, 0 and 3, then 2,
        // 0, 2, 4, so "05/03/2024". Only four digits are produced for the year, hence the range
        // test; other years go to the general formatter.
        int year = 0, month = 0, day = 0;
        moment.date().getDate(&year, &month, &day);
        if (year >= 0 && year <= 9999) {
            const char16_t text[] = { char16_t(u'0' + day / 10), char16_t(u'0' + day % 10), u'/',
                char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'/', char16_t(u'0' + year / 1000),
                char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10) };
            return QString(reinterpret_cast<const QChar *>(text), 10);
        }
    }
    if (format.isMoment())
        return format.apply(moment);
    return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("dd/MM/yyyy"))
                                        : moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// ---- CSV ----

class CsvExport : public TableExport
{
public:
    CsvExport(const QString &path, const TReportDefinition &definition, const CsvOptions &options)
        : TableExport(path, definition)
        , m_options(options)
    {
    }

    // Opens the file and settles the order of the fields once; the caption line and every later
    // line follow `m_fields`. Fields and headings without a query column are left out, so each
    // `Field::column` can index a row's values unchecked.
    void begin(const QStringList &columns) override
    {
        TableExport::begin(columns);
        if (!m_file.open(QIODevice::WriteOnly)) {
            failed(m_file.errorString());
            return;
        }
        // A group's fields lead, so that every line says which group it is of; then the detail.
        for (const TReportBand *band : m_definition.Bands()) {
            if (band->BandType() != TReportEnums::btGroupHeader)
                continue;
            for (const TReportElement *element : band->Elements()) {
                auto *field = qobject_cast<const TReportField *>(element);
                // A total also passes the cast to TReportField, so it has to be ruled out by name:
                // it is no value of a single row.
                if (!field || qobject_cast<const TReportTotal *>(element))
                    continue;
                if (const int column = queryColumn(field->FieldName()); column >= 0)
                    m_fields.push_back({ field->FieldName().trimmed(), column, DisplayFormat(field->DisplayFormat()) });
            }
        }
        for (const ExportColumn &column : m_columns) {
            if (column.column >= 0)
                m_fields.push_back({ column.caption, column.column, column.format });
        }
        // The mark must be the first bytes of the file, so it goes into the buffer ahead of the
        // captions.
        if (m_options.byteOrderMark)
            m_buffer += "\xEF\xBB\xBF";
        QStringList captions;
        for (const Field &field : m_fields)
            captions << field.caption;
        for (qsizetype i = 0; i < captions.size(); ++i)
            put(i, captions[i]);
        endLine();
    }

    // `values` must hold one value per query column, in the order given to `begin`. An empty value
    // still calls `put`, since its separator keeps the later fields in their columns.
    void row(const std::vector<QVariant> &values) override
    {
        if (!writing())
            return;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const Field &field = m_fields[i];
            const Typed t = typed(values[size_t(field.column)], field.format);
            switch (t.kind) {
            case Typed::Kind::Empty:
                put(qsizetype(i), QString());
                break;
            case Typed::Kind::Number:
                put(qsizetype(i), numberText(t, field.format));
                break;
            case Typed::Kind::Moment:
                put(qsizetype(i), momentText(t.moment, field.format));
                break;
            case Typed::Kind::Text:
                put(qsizetype(i), t.text);
                break;
            }
        }
        endLine();
    }

protected:
    // The flush comes first because the last lines are still in the buffer, and `writing()` is
    // asked after it because that flush may itself fail. Only then is the file committed to its
    // target.
    bool close(QString &why) override
    {
        flush();
        if (!writing() || !m_file.commit()) {
            why = m_file.errorString();
            return false;
        }
        return true;
    }

    void discard() override { m_file.cancelWriting(); }

private:
    struct Field
    {
        QString caption;
        int column;
        DisplayFormat format;
    };

    // Plain, with no grouping, so that a spreadsheet reads it as a number; the decimals of the
    // report's format.
    QString numberText(const Typed &t, const DisplayFormat &format) const
    {
        // A double with no numeric format takes the shortest digits that read back as the same
        // value, so 0.1 stays "0.1". With two decimals and the decimal comma, 1234.5 gives
        // "1234,50"; if the separator is a comma as well, `put` then quotes it.
        QString text = t.integer ? QString::number(qint64(t.number))
            : format.isNumber()  ? QString::number(t.number, 'f', format.decimals())
                                 : QString::number(t.number, 'g', QLocale::FloatingPointShortest);
        if (m_options.decimalComma)
            text.replace(u'.', u',');
        return text;
    }

    // One value, quoted as RFC 4180 has it when it holds the separator, a quote or a line break.
    void put(qsizetype index, const QString &value)
    {
        // The separator goes before each value but the first, so a line never ends in one. It is
        // written as a single byte, so it has to be an ASCII character.
        if (index > 0)
            m_buffer += char(m_options.separator.unicode());
        const char16_t separator = m_options.separator.unicode();
        const bool quoted = std::any_of(value.begin(), value.end(), [separator](QChar c) {
            const char16_t u = c.unicode();
            return u == separator || u == u'"' || u == u'\n' || u == u'\r';
        });
        if (!quoted) {
            m_buffer += value.toUtf8();
            return;
        }
        m_buffer += '"';
        // A quote inside the value is doubled: 5" pipe is written as "5"" pipe". The copy is
        // needed because `replace` changes the string it is called on.
        m_buffer += QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8();
        m_buffer += '"';
    }

    void endLine()
    {
        // Lines collect in memory and reach the file in blocks of 65,536 bytes or a little more,
        // which spares a write per line.
        m_buffer += "\r\n";
        if (m_buffer.size() >= 1 << 16)
            flush();
    }

    void flush()
    {
        // A short write counts as a failure. The buffer is emptied in either case, so it does not
        // keep growing once the file has failed.
        if (writing() && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            failed(m_file.errorString());
        m_buffer.clear();
    }

    CsvOptions m_options;
    std::vector<Field> m_fields;
    QByteArray m_buffer;
};

// ---- XLSX ----

// The column's letters, A to XFD.
QString columnName(int column)
{
    QString name;
    // There is no zero digit in these letters, hence the c - 1 at each step. For column 27: c = 28
    // gives 27 % 26 = 1, "B"; then c = 27 / 26 = 1 gives "A"; the name is "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// The report's display format in the spreadsheet's notation: a number's text around it quoted,
// the platform's minutes (n) as the spreadsheet's (m after hours).
QByteArray sheetFormat(const DisplayFormat &format, bool moment)
{
    if (format.isNumber()) {
        const QString text = format.text();
        // The pattern is what remains between prefix and suffix. With the prefix "R$ " and the
        // pattern #,##0.00 the result is "R$ "#,##0.00, the quotes included. Quotes within the
        // prefix or suffix are removed, as they would end the quoted part early.
        const QString pattern
            = text.mid(format.prefix().size(), text.size() - format.prefix().size() - format.suffix().size());
        auto quote = [](const QString &t) { return t.isEmpty() ? QString() : u'"' + QString(t).remove(u'"') + u'"'; };
        return (quote(format.prefix()) + pattern + quote(format.suffix())).toUtf8();
    }
    if (format.isMoment())
        return format.text().replace(u'n', u'm').toUtf8();
    // A moment is stored as a plain number, so without a date format the cell would show the
    // serial. An empty result means no number format at all.
    return moment ? QByteArrayLiteral("dd/mm/yyyy") : QByteArray();
}

// Days since 30/12/1899, the spreadsheet's dates.
double serialOf(const QDateTime &moment)
{
    static const QDate origin(1899, 12, 30);
    // The whole part is the day and the fraction the time of day, in milliseconds over the
    // 86,400,000 of a day: noon on 1 January 2024 is 45292.5.
    return double(origin.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

// Writes the sheet from top to bottom: title, filters, a blank row, the captions, then bands and
// rows as they come. `m_row` is the next free row and only moves forward, because in constant
// memory mode a row that has been passed can no longer be written.
class XlsxExport : public TableExport
{
public:
    XlsxExport(const QString &path, const TReportDefinition &definition, const QStringList &filters)
        : TableExport(path, definition)
        , m_filters(filters)
    {
    }

    // Covers an export dropped with neither `finish` nor `cancel`, as when an exception passes:
    // the workbook is a C object that nothing else frees. After either of them `m_book` is already
    // null, and it is not freed twice.
    ~XlsxExport() override { discard(); }

    void begin(const QStringList &columns) override
    {
        TableExport::begin(columns);
        // The library opens its file itself, by name, so it gets the path `m_file` hands over
        // instead of writing through `m_file`. An empty path is taken as a failure.
        const QString partial = m_file.handOver();
        if (partial.isEmpty()) {
            failed(m_file.errorString());
            return;
        }
        // Constant memory: each row goes to the sheet's temporary file as the next one starts.
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        // Lets the package pass the 4 GB limit of the plain ZIP format.
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(partial).constData(), &options);
        if (!m_book) {
            failed(QCoreApplication::translate("report::TableExport", "the spreadsheet could not be started"));
            return;
        }
        m_sheet = workbook_add_worksheet(m_book, sheetName().constData());
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        lxw_format *title = workbook_add_format(m_book);
        format_set_bold(title);
        format_set_font_size(title, 14);

        for (size_t c = 0; c < m_columns.size(); ++c) {
            // Millimetres to points, over an average character of 0.55 of the font size: 25.4 mm
            // at size 10 is 72 / 5.5, about 13 characters. The clamp keeps very narrow boxes
            // visible and very wide ones within reason.
            const ExportColumn &column = m_columns[c];
            // As many characters as the report's box holds at its font size.
            const double characters = column.width / 25.4 * 72 / (column.fontSize * 0.55);
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(characters, 2.0, 120.0), nullptr);
            m_formats.push_back(formatFor(column.format, false, false));
            m_momentFormats.push_back(formatFor(column.format, true, false));
        }

        text(0, 0, m_definition.Title(), title);
        lxw_row_t r = 1;
        for (const QString &filter : m_filters)
            text(r++, 0, filter, nullptr);
        // Leaves one blank row under the filters. With two filters, the title is on row 0 and the
        // filters on 1 and 2, so r is 3, the captions go to row 4 and the data starts at row 5,
        // counting from zero.
        m_row = r + 1;
        for (size_t c = 0; c < m_columns.size(); ++c)
            text(m_row, lxw_col_t(c), m_columns[c].caption, m_bold);
        worksheet_freeze_panes(m_sheet, m_row + 1, 0);
        ++m_row;
        m_firstRow = m_row;
        // Every column counts as numeric until `row` meets a date or a text in it.
        m_numeric.assign(m_columns.size(), true);

        int group = 0;
        for (const TReportBand *band : m_definition.Bands()) {
            // Groups are numbered by the order of their header bands, and the `group` the
            // callbacks receive must follow the same numbering. `cellsOf` also records each
            // header's expression, which the footers are matched by below, so the headers have to
            // be done first.
            if (band->BandType() == TReportEnums::btGroupHeader)
                m_headers.push_back(cellsOf(band, group++));
        }
        const size_t groups = m_headers.size();
        m_groupFirstRow.assign(groups, m_row);
        // One level per group plus a last one for the whole report, which is why a report with no
        // groups still has level 0 for its summary.
        m_sums.assign(groups + 1, std::vector<double>(m_queryColumns.size()));
        m_counts.assign(groups + 1, std::vector<qint64>(m_queryColumns.size()));
        m_rows.assign(groups + 1, 0);
        m_footers.resize(m_headers.size());
        for (const TReportBand *band : m_definition.Bands()) {
            if (band->BandType() != TReportEnums::btGroupFooter)
                continue;
            // A footer belongs to the group whose expression it repeats, whatever its place among
            // the bands. The first footer with any cells wins.
            for (size_t g = 0; g < m_headers.size(); ++g) {
                if (m_groupExpressions[g].compare(band->GroupExpression().trimmed(), Qt::CaseInsensitive) == 0
                    && m_footers[g].empty())
                    m_footers[g] = cellsOf(band, int(g));
            }
        }
        if (const TReportBand *summary = bandOf(m_definition, TReportEnums::btSummary))
            m_summary = cellsOf(summary, -1);
    }

    void groupOpened(int group, const std::vector<QVariant> &first) override
    {
        if (!writing())
            return;
        // Only this group's level restarts; the outer groups and the whole report go on adding up.
        // The old figures stay until here, so the group before must have been closed, and its
        // footer written, by now.
        std::fill(m_sums[size_t(group)].begin(), m_sums[size_t(group)].end(), 0.0);
        std::fill(m_counts[size_t(group)].begin(), m_counts[size_t(group)].end(), 0);
        m_rows[size_t(group)] = 0;
        writeBand(m_headers[size_t(group)], first, group, true);
        // Taken after the header is written, so the group's range starts below it. If an outer
        // header is on row 5 and an inner one on row 6, the outer range starts at 6 and the inner
        // at 7.
        m_groupFirstRow[size_t(group)] = m_row;
    }

    void row(const std::vector<QVariant> &values) override
    {
        if (!writing())
            return;
        // Each row counts for all levels at once. Nulls add to neither count nor sum, and a text
        // that is not a number adds 0 to the sum but 1 to the count.
        for (size_t level = 0; level < m_rows.size(); ++level) {
            ++m_rows[level];
            for (size_t c = 0; c < values.size(); ++c) {
                if (values[c].isNull())
                    continue;
                ++m_counts[level][c];
                m_sums[level][c] += values[c].toDouble();
            }
        }
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const ExportColumn &column = m_columns[c];
            if (column.column < 0)
                continue;
            const Typed t = typed(values[size_t(column.column)], column.format);
            check(write(m_row, lxw_col_t(c), t, m_formats[c], m_momentFormats[c]));
            // Dates clear the flag too, although the cell holds a number, while an empty value
            // leaves it as it is. `writeTotal` chooses its counting column and function by this
            // flag.
            if (t.kind != Typed::Kind::Number && t.kind != Typed::Kind::Empty)
                m_numeric[c] = false;
        }
        ++m_row;
    }

    void groupClosed(int group, const std::vector<QVariant> &last) override
    {
        if (writing())
            writeBand(m_footers[size_t(group)], last, group, false);
    }

    void end() override
    {
        // The summary belongs to no row, so it gets no values: its texts and totals are written
        // and its plain fields come out empty.
        if (writing())
            writeBand(m_summary, {}, -1, false);
    }

protected:
    bool close(QString &why) override
    {
        if (!m_book)
            return false;
        // workbook_close assembles the file and frees the workbook whether or not it succeeds, so
        // the pointer is cleared at once to keep `discard` from freeing it again. The commit must
        // wait until the library is done with the file.
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        if (closed != LXW_NO_ERROR) {
            why = QString::fromUtf8(lxw_strerror(closed));
            m_file.cancelWriting();
            return false;
        }
        if (!m_file.commit()) {
            why = m_file.errorString();
            return false;
        }
        return true;
    }

    void discard() override
    {
        if (m_book) {
            // Frees the workbook without assembling it, before the file it was meant for is
            // dropped.
            lxw_workbook_free(m_book);
            m_book = nullptr;
        }
        m_file.cancelWriting();
    }

private:
    // An element of a group's or the summary's band, in the sheet's column under it.
    struct Cell
    {
        int sheetColumn = 0;
        QString text; // a text element
        int field = -1; // a field's query column
        DisplayFormat format;
        bool total = false;
        TTotalKind kind = TReportEnums::tkSum;
        lxw_format *cellFormat = nullptr;
    };

    QByteArray sheetName() const
    {
        // At most 31 characters, none of those a sheet's name refuses.
        QString name = m_definition.Title();
        for (const QChar c : QStringView(u"[]:*?/\\"))
            name.replace(c, u' ');
        // The apostrophe is tested after the cut to 31 characters, since the cut can leave one at
        // the end. A title such as "Sales/2024" becomes "Sales 2024"; one with nothing usable left
        // falls back to the translated "Report".
        name = name.trimmed().left(LXW_SHEETNAME_MAX);
        if (name.isEmpty() || name.startsWith(u'\'') || name.endsWith(u'\''))
            name = QCoreApplication::translate("report::TableExport", "Report");
        return name.toUtf8();
    }

    // Shares one workbook format per notation and weight, so that fields of the same format do not
    // each add their own. The added byte keeps bold and plain apart under the same notation. A
    // plain cell with no notation gets null, the library's default, and that is remembered too.
    // The workbook owns the formats.
    lxw_format *formatFor(const DisplayFormat &format, bool moment, bool bold)
    {
        const QByteArray notation = sheetFormat(format, moment);
        const QByteArray key = notation + (bold ? "\x01" : "");
        if (const auto it = m_formatByNotation.find(key); it != m_formatByNotation.end())
            return it->second;
        lxw_format *made = nullptr;
        if (!notation.isEmpty() || bold) {
            made = workbook_add_format(m_book);
            if (!notation.isEmpty())
                format_set_num_format(made, notation.constData());
            if (bold)
                format_set_bold(made);
        }
        m_formatByNotation.emplace(key, made);
        return made;
    }

    // Turns a band's elements into cells ordered by sheet column, once, so that writing the band
    // later needs no look at the definition. A field the query does not have is dropped, while a
    // total without one stays, as a count of rows.
    std::vector<Cell> cellsOf(const TReportBand *band, int group)
    {
        if (group >= 0 && band->BandType() == TReportEnums::btGroupHeader)
            m_groupExpressions.push_back(band->GroupExpression().trimmed());
        std::vector<Cell> cells;
        for (const TReportElement *element : band->Elements()) {
            Cell cell;
            if (auto *t = qobject_cast<const TReportText *>(element))
                cell.text = t->Caption();
            else if (auto *total = qobject_cast<const TReportTotal *>(element)) {
                // Tested before the plain field, because a total would pass that cast as well.
                cell.total = true;
                cell.kind = total->Kind();
                cell.field = queryColumn(total->FieldName());
                const QString format = total->DisplayFormat();
                cell.format = DisplayFormat(
                    format.isEmpty() && total->Kind() == TReportEnums::tkSum ? QStringLiteral("#,##0.00") : format);
                cell.cellFormat = formatFor(cell.format, false, true);
            } else if (auto *field = qobject_cast<const TReportField *>(element)) {
                cell.field = queryColumn(field->FieldName());
                cell.format = DisplayFormat(field->DisplayFormat());
                if (cell.field < 0)
                    continue;
            } else {
                continue; // shapes, page numbers and dates belong to pages
            }
            cell.sheetColumn = sheetColumnOf(element->Rect());
            cells.push_back(cell);
        }
        // Stable, so that elements sharing a sheet column keep the band's order, in which
        // `writeBand` joins their texts.
        std::stable_sort(
            cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.sheetColumn < b.sheetColumn; });
        return cells;
    }

    // The column the element overlaps most; the nearest one when it overlaps none.
    int sheetColumnOf(const QRectF &rect) const
    {
        int best = 0;
        // Starts far below zero so that even a negative overlap, a gap, can win. On equal overlaps
        // the leftmost column is kept.
        double bestOverlap = -1e9;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const double o = overlap(m_columns[c].left, m_columns[c].width, rect);
            if (o > bestOverlap) {
                bestOverlap = o;
                best = int(c);
            }
        }
        return best;
    }

    // A group's header or footer, or the summary, on a row of its own: its texts and fields as
    // texts, joined where they share a column; its totals as formulas over the rows they count,
    // SUBTOTAL so that a filter of the sheet counts only the rows it shows, and the nested
    // totals are left out.
    void writeBand(const std::vector<Cell> &cells, const std::vector<QVariant> &values, int group, bool header)
    {
        if (cells.empty())
            return;
        std::map<int, QString> texts;
        // The whole report, group -1, uses the last level and the first data row; a group uses its
        // own.
        const size_t level = group < 0 ? m_rows.size() - 1 : size_t(group);
        const lxw_row_t first = group < 0 ? m_firstRow : m_groupFirstRow[size_t(group)];
        for (const Cell &cell : cells) {
            if (cell.total) {
                // At the header the group has no rows yet, so its totals have nothing to count.
                if (header)
                    continue;
                writeTotal(cell, level, first);
                continue;
            }
            QString text = cell.text;
            if (cell.field >= 0 && !values.empty())
                text = cell.format.apply(values[size_t(cell.field)]);
            if (text.isEmpty())
                continue;
            QString &joined = texts[cell.sheetColumn];
            joined = joined.isEmpty() ? text : joined + u' ' + text;
        }
        for (const auto &[column, text] : texts) {
            // A total takes its cell for itself: a label in the same sheet column is left out, as
            // writing it would replace the formula. The set describes this band alone and is
            // emptied for the next.
            if (!m_totalColumns.contains(column))
                this->text(m_row, lxw_col_t(column), text, m_bold);
        }
        m_totalColumns.clear();
        ++m_row;
    }

    void writeTotal(const Cell &cell, size_t level, lxw_row_t first)
    {
        const lxw_col_t column = lxw_col_t(cell.sheetColumn);
        m_totalColumns.insert(cell.sheetColumn);
        double value = 0;
        // The rows a total counts are in the sheet's column of its field, or, for a count of
        // rows, of a column that holds a number on every row.
        int over = -1;
        if (cell.field >= 0) {
            value = cell.kind == TReportEnums::tkCount ? double(m_counts[level][size_t(cell.field)])
                                                       : m_sums[level][size_t(cell.field)];
            for (size_t c = 0; c < m_columns.size(); ++c) {
                if (m_columns[c].column == cell.field)
                    over = int(c);
            }
        } else {
            value = double(m_rows[level]);
            for (size_t c = 0; c < m_columns.size() && over < 0; ++c) {
                if (m_columns[c].column >= 0 && m_numeric[c])
                    over = int(c);
            }
        }
        // With no column to point at, or no rows between `first` and here, a formula would have no
        // range, so the plain figure is written.
        if (over < 0 || m_row == first) {
            check(worksheet_write_number(m_sheet, m_row, column, value, cell.cellFormat));
            return;
        }
        // 9 sums; 2 counts the numbers, 3 what is not empty (the headers' texts are not numbers).
        const int function = cell.kind == TReportEnums::tkSum ? 9 : (cell.field < 0 || m_numeric[size_t(over)]) ? 2 : 3;
        // Sheet rows count from 1 and `m_row` from 0, so the number `m_row` names the row just
        // above this one. With `first` 5, `m_row` 8 and the third column, the range is C6:C8, the
        // three rows written at 5, 6 and 7.
        const QString range
            = columnName(over) + QString::number(first + 1) + u':' + columnName(over) + QString::number(m_row);
        const QByteArray formula = QStringLiteral("=SUBTOTAL(%1,%2)").arg(function).arg(range).toUtf8();
        // The value counted here is stored as the formula's result, for programs that show the
        // file without recalculating it.
        check(worksheet_write_formula_num(m_sheet, m_row, column, formula.constData(), cell.cellFormat, value));
    }

    lxw_error write(lxw_row_t row, lxw_col_t column, const Typed &t, lxw_format *format, lxw_format *momentFormat)
    {
        switch (t.kind) {
        case Typed::Kind::Empty:
            // The cell is left out altogether, so the sheet's counting functions do not see it.
            return LXW_NO_ERROR;
        case Typed::Kind::Number:
            return worksheet_write_number(m_sheet, row, column, t.number, format);
        case Typed::Kind::Moment:
            return worksheet_write_number(m_sheet, row, column, serialOf(t.moment), momentFormat);
        case Typed::Kind::Text:
            break;
        }
        const QByteArray utf8 = cellText(t.text);
        return worksheet_write_string(m_sheet, row, column, utf8.constData(), nullptr);
    }

    // A cell holds at most 32,767 characters; a longer text would cost the whole file.
    static QByteArray cellText(const QString &text)
    {
        constexpr qsizetype most = 32767;
        return text.size() <= most ? text.toUtf8() : text.left(most).toUtf8();
    }

    void text(lxw_row_t row, lxw_col_t column, const QString &text, lxw_format *format)
    {
        const QByteArray utf8 = cellText(text);
        check(worksheet_write_string(m_sheet, row, column, utf8.constData(), format));
    }

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR && writing())
            failed(QString::fromUtf8(lxw_strerror(error)));
    }

    QStringList m_filters;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    std::vector<lxw_format *> m_formats, m_momentFormats;
    std::map<QByteArray, lxw_format *> m_formatByNotation;
    std::vector<std::vector<Cell>> m_headers, m_footers;
    std::vector<Cell> m_summary;
    std::vector<QString> m_groupExpressions;
    std::vector<bool> m_numeric; // the sheet's columns that held only numbers so far
    QSet<int> m_totalColumns;
    lxw_row_t m_row = 0, m_firstRow = 0;
    std::vector<lxw_row_t> m_groupFirstRow;
    // Per group, and last for the whole report: sums and counts of each query column, and rows.
    std::vector<std::vector<double>> m_sums;
    std::vector<std::vector<qint64>> m_counts;
    std::vector<qint64> m_rows;
};

} // namespace

TableExport::TableExport(const QString &path, const TReportDefinition &definition)
    : m_definition(definition)
    , m_path(QFileInfo(path).absoluteFilePath())
    , m_file(path)
{
}

TableExport::~TableExport() = default;

std::unique_ptr<TableExport> TableExport::make(Kind kind, const QString &path, const TReportDefinition &definition,
    const QStringList &filters, const CsvOptions &csv)
{
    if (kind == Kind::Csv)
        return std::make_unique<CsvExport>(path, definition, csv);
    return std::make_unique<XlsxExport>(path, definition, filters);
}

// Works out the table's columns from the page layout: one for each field of the detail band,
// captioned by the heading above it and ordered from left to right. A subclass must call it first,
// since `queryColumn` and `m_columns` depend on it.
void TableExport::begin(const QStringList &columns)
{
    for (const QString &column : columns)
        m_queryColumns.push_back(column);
    if (const TReportBand *detail = bandOf(m_definition, TReportEnums::btDetail)) {
        for (const TReportElement *element : detail->Elements()) {
            auto *field = qobject_cast<const TReportField *>(element);
            if (!field || qobject_cast<const TReportTotal *>(element))
                continue;
            const QRectF r = field->Rect();
            // The field's name stands as the caption until a heading replaces it.
            m_columns.push_back({ field->FieldName().trimmed(), queryColumn(field->FieldName()),
                DisplayFormat(field->DisplayFormat()), r.left(), r.width(), field->Font()->Size() });
        }
    }
    // Each heading captions the field it overlaps most; one over no field is a column of its own.
    std::vector<bool> captioned(m_columns.size(), false);
    // Only the fields can be matched: columns added below for loose headings lie past this count
    // and past the end of `captioned`.
    const size_t fields = m_columns.size();
    if (const TReportBand *headings = bandOf(m_definition, TReportEnums::btColumnHeader)) {
        for (const TReportElement *element : headings->Elements()) {
            auto *text = qobject_cast<const TReportText *>(element);
            if (!text)
                continue;
            int best = -1;
            // Starting from 0, a heading must truly overlap a field; touching its edge is not
            // enough. Each field takes one heading, so a second one over it goes to another field
            // it overlaps or becomes a column without data.
            double bestOverlap = 0;
            for (size_t c = 0; c < fields; ++c) {
                const double o = overlap(m_columns[c].left, m_columns[c].width, text->Rect());
                if (!captioned[c] && o > bestOverlap) {
                    bestOverlap = o;
                    best = int(c);
                }
            }
            if (best >= 0) {
                m_columns[size_t(best)].caption = text->Caption();
                captioned[size_t(best)] = true;
            } else {
                const QRectF r = text->Rect();
                m_columns.push_back(
                    { text->Caption(), -1, DisplayFormat(), r.left(), r.width(), text->Font()->Size() });
            }
        }
    }
    std::stable_sort(m_columns.begin(), m_columns.end(),
        [](const ExportColumn &a, const ExportColumn &b) { return a.left < b.left; });
}

// Ignores case and the spaces around the name asked for. When the query repeats a name the first
// column is taken; -1 means it has none.
int TableExport::queryColumn(const QString &name) const
{
    for (size_t c = 0; c < m_queryColumns.size(); ++c) {
        if (m_queryColumns[c].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

void TableExport::failed(const QString &why)
{
    // The first cause is kept, since later errors tend to follow from it.
    if (!m_failed)
        m_error = why;
    m_failed = true;
}

// After an earlier failure `close` is not tried at all. Either way the file is dropped before the
// exception leaves, with the reason and the path in its message.
void TableExport::finish()
{
    QString why = m_error;
    if (!m_failed && close(why))
        return;
    discard();
    throw vcl::Exception(QCoreApplication::translate("report::TableExport", "%1 could not be written: %2")
                             .arg(QDir::toNativeSeparators(m_path), why));
}

void TableExport::cancel()
{
    discard();
}

std::vector<std::unique_ptr<TableExport>> presetExports(const ReportRun &run, bool &printsPages)
{
    std::vector<std::unique_ptr<TableExport>> exports;
    printsPages = true;
    // Preset targets exist only when the dialog service in use also implements PresetExports.
    // Otherwise the list is empty and the pages are printed as usual.
    const auto *preset = dynamic_cast<const PresetExports *>(&vcl::DialogService::instance());
    if (!preset)
        return exports;
    printsPages = preset->printsPages();
    for (const PresetExports::Target &target : preset->presetExports())
        exports.push_back(
            TableExport::make(target.kind, target.path, run.definition(), run.document().filters, target.csv));
    return exports;
}

void finishExports(std::vector<std::unique_ptr<TableExport>> &exports, bool whole)
{
    if (!whole) {
        for (const std::unique_ptr<TableExport> &e : exports)
            e->cancel();
        return;
    }
    // Each file is whole or not there: after one that cannot be written the others are let go,
    // each target left as it was.
    for (size_t i = 0; i < exports.size(); ++i) {
        try {
            exports[i]->finish();
        } catch (...) {
            // With three exports where the second fails, the first stays written, the second has
            // already dropped its own file in `finish`, and the third is cancelled here.
            for (size_t j = i + 1; j < exports.size(); ++j)
                exports[j]->cancel();
            throw;
        }
    }
}

void RowSpool::begin(const QStringList &columns)
{
    m_begun = true;
    m_columns = columns;
    m_failed = !m_file.open();
    m_out.setDevice(&m_file);
}

// Values follow one another with no mark between rows, so each row must have exactly as many as
// there are columns: `SpoolCursor` splits the stream by that number.
void RowSpool::row(const std::vector<QVariant> &values)
{
    if (!ok())
        return;
    for (const QVariant &value : values)
        m_out << value;
    if (m_out.status() != QDataStream::Ok)
        m_failed = true;
    ++m_rows;
}

namespace {
// Reads the spooled rows back in the order they were written. `next` must succeed before `value`
// means anything, and each call overwrites the row before.
class SpoolCursor : public RowCursor
{
public:
    SpoolCursor(const QString &path, QStringList columns, qint64 rows)
        : m_file(path)
        , m_columns(std::move(columns))
        , m_values(size_t(m_columns.size()))
        , m_left(rows)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw vcl::Exception(
                QCoreApplication::translate("report::TableExport", "The rows kept for export are gone."));
        m_in.setDevice(&m_file);
    }
    QStringList columns() const override { return m_columns; }
    bool next() override
    {
        // The end is known by the count of rows, not by the end of the file, so a stream that
        // stops short is an error and does not pass for fewer rows.
        if (m_left-- <= 0)
            return false;
        for (QVariant &value : m_values)
            m_in >> value;
        if (m_in.status() != QDataStream::Ok)
            throw vcl::Exception(
                QCoreApplication::translate("report::TableExport", "The rows kept for export could not be read."));
        return true;
    }
    QVariant value(int column) const override { return m_values[size_t(column)]; }

private:
    QFile m_file;
    QDataStream m_in;
    QStringList m_columns;
    std::vector<QVariant> m_values;
    qint64 m_left;
};
} // namespace

std::unique_ptr<RowCursor> RowSpool::read()
{
    // The cursor opens the file again by its name, so whatever is still buffered here must reach
    // the file first. Null means the rows could not be kept; the cursor throws if the file cannot
    // be opened.
    if (!ok() || !m_file.flush())
        return nullptr;
    return std::make_unique<SpoolCursor>(m_file.fileName(), m_columns, m_rows);
}

bool writeExports(ReportRun &run, std::vector<std::unique_ptr<TableExport>> exports, const QString &title)
{
    // The run gets plain pointers, so `exports` must stay alive for the whole run; it is held here
    // by value until the function returns.
    for (const std::unique_ptr<TableExport> &e : exports)
        run.addRowListener(e.get());
    run.setLayingOutPages(false);
    const bool whole = run.runShowingProgress(title) && !run.wasCancelled();
    // The files are dropped before the run's own exception goes on to the caller. A cancelled run
    // throws nothing: its files are dropped and the result is false.
    if (run.failure()) {
        finishExports(exports, false);
        std::rethrow_exception(run.failure());
    }
    finishExports(exports, whole);
    return whole;
}

} // namespace report
