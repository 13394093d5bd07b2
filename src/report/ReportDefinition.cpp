/*
 * Reads report definitions from text, refuses those that break the rules of structure, size or
 * cost, and writes them back. fromFile hands its text to fromText, which parses it, builds the
 * object tree and pairs the objects with their entries so that errors carry a line. The query and
 * the way bands fit together are checked first, then Checker takes the measures and the cost of a
 * row. Only a definition that passes keeps its source and lines, which Refuse uses for errors met
 * later, during a run. Queries, bands and elements are found as direct children, in child order.
 */
#include "report/ReportDefinition.h"

#include "vcl/streaming/Streaming.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMetaEnum>
#include <QSet>
#include <algorithm>

namespace report {

TReportFont::TReportFont(QObject *parent)
    : QObject(parent)
{
}

// The three lists are children of the query and go with it. Their properties have no setter, so a
// list is changed in place and its pointer stays the same for the query's life.
TReportQuery::TReportQuery(QObject *parent)
    : QObject(parent)
    , m_sql(new vcl::TStrings(this))
    , m_params(new vcl::TParams(this))
    , m_listParams(new vcl::TStrings(this))
{
}

bool TReportQuery::IsListParam(const QString &name) const
{
    // Case is ignored here as in bindStatement, which matches the same kind of names.
    return m_listParams->Strings().contains(name, Qt::CaseInsensitive);
}

TReportBand::TReportBand(QObject *parent)
    : QObject(parent)
{
}

QList<TReportElement *> TReportBand::Elements() const
{
    // Built anew on each call from the child objects, so an element belongs to a band by parentage
    // alone, and the order of the children is the order of the list.
    return findChildren<TReportElement *>(QString(), Qt::FindDirectChildrenOnly);
}

TReportElement::TReportElement(QObject *parent)
    : QObject(parent)
    , m_font(new TReportFont(this))
{
}

// Takes any rectangle, even one off the sheet: bounds are checked when a definition is read, not
// when it is changed in code.
void TReportElement::SetRect(const QRectF &rect)
{
    m_left = rect.left();
    m_top = rect.top();
    m_width = rect.width();
    m_height = rect.height();
}

TReportDefinition::TReportDefinition(QObject *parent)
    : QObject(parent)
{
}

TReportDefinition::~TReportDefinition() = default;

void TReportDefinition::SetMargins(double left, double top, double right, double bottom)
{
    m_leftMargin = left;
    m_topMargin = top;
    m_rightMargin = right;
    m_bottomMargin = bottom;
}

QSizeF TReportDefinition::PageSize() const
{
    QSizeF size;
    switch (m_paperSize) {
    case TReportEnums::psA4:
        size = QSizeF(210, 297);
        break;
    case TReportEnums::psLetter:
        size = QSizeF(215.9, 279.4);
        break;
    case TReportEnums::psLegal:
        size = QSizeF(215.9, 355.6);
        break;
    }
    // The sizes above are upright sheets; landscape swaps the sides, so A4 becomes 297 by 210.
    return m_orientation == TReportEnums::poLandscape ? size.transposed() : size;
}

TReportQuery *TReportDefinition::Query() const
{
    return findChild<TReportQuery *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<TReportBand *> TReportDefinition::Bands() const
{
    return findChildren<TReportBand *>(QString(), Qt::FindDirectChildrenOnly);
}

namespace {

// Never returns, so the code after a check may rely on it: fromText uses its query pointer without
// a further test.
[[noreturn]] void fail(const QString &source, int line, const QString &what)
{
    // The reader's own form, so that every definition error reads alike.
    throw vcl::EReadError(
        QCoreApplication::translate("vcl::Streaming", "%1, line %2: %3").arg(source).arg(line).arg(what));
}

// What a definition may ask for. A written report lets each page go once written, but the preview
// keeps every page's elements (about a hundred bytes a placed text), so what a definition repeats
// with every row is what a long preview costs: at most about 320 MB for 100,000 rows whatever the
// definition says, a batch run staying flat. Real reports stay far from these bounds.
constexpr int MaxBands = 32;
constexpr int MaxBandElements = 64;
// A bound of its own: 32 bands of 64 elements would otherwise allow 2048.
constexpr int MaxReportElements = 256;
// Elements printed with each row of data: its detail and group bands, and its share of the
// bands every page repeats. A fixed text counts once more for every RowTextUnit characters, a
// wrapped text once for each of its lines.
constexpr int MaxRowElements = 32;
// Whole units only: 39 characters add nothing, and the longest caption allowed adds 256 / 40 = 6.
constexpr qsizetype RowTextUnit = 40;
constexpr qsizetype MaxCaptionLength = 256;
constexpr qsizetype MaxDisplayFormatLength = 40;
// Points and millimetres: the sizes a sheet can show.
constexpr double MinFontSize = 1;
constexpr double MaxFontSize = 144;
constexpr double MaxPenWidth = 5;

// Six significant digits with a decimal comma whatever the system's locale, so 215.9 reads 215,9.
// Font sizes in points are written with it too.
QString mm(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'g', 6);
}

// Where each object of the definition was read: the objects are created in the order of their
// entries, so the components and the entries below the root pair up one by one.
class Lines
{
public:
    Lines(const vcl::DfmNode &root, const vcl::ComponentRoot &components)
        : m_root(root)
    {
        std::vector<const vcl::DfmNode *> entries;
        collect(root, &entries);
        const QList<QObject *> list = components.ComponentList();
        // With different counts the pairs could be shifted, so none is made: each lookup then
        // gives the root's line, vaguer but not misleading.
        if (list.size() == qsizetype(entries.size())) {
            for (qsizetype i = 0; i < list.size(); ++i)
                m_nodes.insert(list.at(i), entries[size_t(i)]);
        }
    }

    int of(const QObject *obj) const
    {
        const vcl::DfmNode *node = m_nodes.value(obj);
        return node ? node->line : m_root.line;
    }

    // The line of the property `path` of `obj`; its entry's line when the value is its default.
    int of(const QObject *obj, QStringView path) const
    {
        // The definition has no parent and no place in the map, so it gets the root entry, whose
        // properties can then be searched for a margin. Another object without an entry falls back
        // to the root's line.
        const vcl::DfmNode *node = m_nodes.value(obj, obj->parent() ? nullptr : &m_root);
        if (!node)
            return m_root.line;
        // Searched from the end, so a property written twice gives the line of its last entry.
        for (auto it = node->properties.crbegin(); it != node->properties.crend(); ++it) {
            if (it->path.compare(path, Qt::CaseInsensitive) == 0)
                return it->line;
        }
        return node->line;
    }

private:
    // Lists a parent before its children and finishes a band's elements before the next band. The
    // pairing in the constructor holds only while ComponentList follows this same order.
    static void collect(const vcl::DfmNode &node, std::vector<const vcl::DfmNode *> *out)
    {
        for (const vcl::DfmNode &child : node.children) {
            out->push_back(&child);
            collect(child, out);
        }
    }

    // A reference, and the map points into the same tree: the parsed tree must outlive this object
    // and stay unchanged.
    const vcl::DfmNode &m_root;
    QHash<const QObject *, const vcl::DfmNode *> m_nodes;
};

// Refuses measures and amounts out of bounds, stopping at the first one found. It holds references
// to its arguments and works out the sheet once, so it is made and run in one go on a definition
// that no longer changes.
class Checker
{
public:
    Checker(const TReportDefinition &definition, const Lines &lines, const QString &source)
        : m_def(definition)
        , m_lines(lines)
        , m_source(source)
        , m_sheet(definition.PageSize())
        , m_reach(std::max(m_sheet.width(), m_sheet.height()))
    {
    }

    void run()
    {
        // Margins come first: the printable height that bands and rows are measured against is
        // positive only once they pass.
        checkMargins();
        const QList<TReportBand *> bands = m_def.Bands();
        // Index 32 is the thirty-third band, the first one too many, and the error carries its
        // line.
        if (bands.size() > MaxBands)
            fail(m_source, m_lines.of(bands.at(MaxBands)),
                QCoreApplication::translate("report::TReportDefinition", "the report has more than %1 bands")
                    .arg(MaxBands));
        int elements = 0;
        for (const TReportBand *band : bands) {
            checkBand(band);
            // The total is tested after each band so that the message names the one that crosses
            // the bound: with 250 elements so far, a band of 10 makes 260 and is refused.
            elements += int(band->Elements().size());
            if (elements > MaxReportElements)
                fail(m_source, m_lines.of(band),
                    QCoreApplication::translate(
                        "report::TReportDefinition", "the report has more than %1 elements (band '%2')")
                        .arg(MaxReportElements)
                        .arg(band->objectName()));
        }
        // Runs last, when each MaxLines and each fixed text is known to be within its range, so
        // the weights summed there stay small and positive.
        checkRowCost(bands);
    }

private:
    // On an upright A4 sheet with the default margins this is 297 - 10 - 10 = 277 mm.
    double printableHeight() const { return m_sheet.height() - m_def.TopMargin() - m_def.BottomMargin(); }

    void checkMargins() const
    {
        const std::pair<QStringView, double> margins[]
            = { { u"LeftMargin", m_def.LeftMargin() }, { u"TopMargin", m_def.TopMargin() },
                  { u"RightMargin", m_def.RightMargin() }, { u"BottomMargin", m_def.BottomMargin() } };
        for (const auto &[name, value] : margins) {
            // Tested one by one before the sums, where a negative margin could hide one that is
            // too large: -100 and 300 add up to 200, less than the 210 of an A4 sheet.
            if (value < 0)
                fail(m_source, m_lines.of(&m_def, name),
                    QCoreApplication::translate("report::TReportDefinition", "the margin %1 is negative (%2 mm)")
                        .arg(name.toString(), mm(value)));
        }
        // Equality is refused as well: 105 and 105 on a sheet 210 mm wide leave a width of zero.
        if (m_def.LeftMargin() + m_def.RightMargin() >= m_sheet.width())
            fail(m_source, m_lines.of(&m_def, u"RightMargin"),
                QCoreApplication::translate("report::TReportDefinition",
                    "the left and right margins (%1 and %2 mm) leave no room on a sheet %3 mm wide")
                    .arg(mm(m_def.LeftMargin()), mm(m_def.RightMargin()), mm(m_sheet.width())));
        if (m_def.TopMargin() + m_def.BottomMargin() >= m_sheet.height())
            fail(m_source, m_lines.of(&m_def, u"BottomMargin"),
                QCoreApplication::translate("report::TReportDefinition",
                    "the top and bottom margins (%1 and %2 mm) leave no room on a sheet %3 mm high")
                    .arg(mm(m_def.TopMargin()), mm(m_def.BottomMargin()), mm(m_sheet.height())));
    }

    void checkBand(const TReportBand *band) const
    {
        // The band is measured alone here; the headers and footer that share its page are weighed
        // in checkRowCost.
        if (band->Height() > printableHeight())
            fail(m_source, m_lines.of(band, u"Height"),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the band '%1' is %2 mm high, more than the page holds (%3 mm)")
                    .arg(band->objectName(), mm(band->Height()), mm(printableHeight())));
        const QList<TReportElement *> elements = band->Elements();
        if (elements.size() > MaxBandElements)
            fail(m_source, m_lines.of(elements.at(MaxBandElements)),
                QCoreApplication::translate("report::TReportDefinition", "the band '%1' has more than %2 elements")
                    .arg(band->objectName())
                    .arg(MaxBandElements));
        for (const TReportElement *element : elements)
            checkElement(element);
    }

    // The element stays within the sheet's reach, its longer side either way, so that turning the
    // sheet (in the editor, or by a printer set-up) never makes a report unreadable; its band starts
    // at the left margin.
    void checkElement(const TReportElement *e) const
    {
        const QRectF r = e->Rect();
        // Left counts from the band, which starts at the margin, so it may be negative as far as
        // the margin allows: -5 with a margin of 10 lies 5 mm from the sheet's edge.
        const double left = m_def.LeftMargin() + r.left();
        if (r.width() < 0 || r.width() > m_reach)
            outside(e, u"Width", r.width(), m_reach);
        // On A4 the reach is 297 mm: a margin of 10, Left 270 and Width 20 end at 300 and are
        // refused.
        if (left < 0 || left + r.width() > m_reach)
            fail(m_source, m_lines.of(e, u"Left"),
                QCoreApplication::translate("report::TReportDefinition",
                    "the element '%1' (Left = %2, Width = %3 mm) does not fit the sheet: the band starts at %4 mm "
                    "and the sheet reaches %5 mm")
                    .arg(e->objectName(), mm(r.left()), mm(r.width()), mm(m_def.LeftMargin()), mm(m_reach)));
        if (r.height() < 0 || r.height() > m_reach)
            outside(e, u"Height", r.height(), m_reach);
        // Top counts from the band's own top, so neither the top margin nor the band's place on
        // the page enters, and an element that reaches below its band's Height passes.
        if (r.top() < 0 || r.top() + r.height() > m_reach)
            fail(m_source, m_lines.of(e, u"Top"),
                QCoreApplication::translate("report::TReportDefinition",
                    "the element '%1' (Top = %2, Height = %3 mm) does not fit a sheet reaching %4 mm")
                    .arg(e->objectName(), mm(r.top()), mm(r.height()), mm(m_reach)));
        const double size = e->Font()->Size();
        if (size < MinFontSize || size > MaxFontSize)
            fail(m_source, m_lines.of(e, u"Font.Size"),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the font size of '%1' is %2 points; it goes from %3 to %4")
                    .arg(e->objectName(), mm(size), mm(MinFontSize), mm(MaxFontSize)));
        // A field shows a column, a sum adds one up; only a count may go without.
        if (auto *field = qobject_cast<const TReportField *>(e); field && field->FieldName().trimmed().isEmpty()) {
            // A total is also a field, so the cast above catches both and this one tells them
            // apart.
            auto *total = qobject_cast<const TReportTotal *>(e);
            if (!total || total->Kind() == TReportEnums::tkSum)
                fail(m_source, m_lines.of(e),
                    QCoreApplication::translate("report::TReportDefinition", "'%1' names no column (FieldName)")
                        .arg(e->objectName()));
        }
        if (auto *shape = qobject_cast<const TReportShape *>(e)) {
            if (shape->PenWidth() < 0 || shape->PenWidth() > MaxPenWidth)
                outside(e, u"PenWidth", shape->PenWidth(), MaxPenWidth);
        }
        // The upper bound is the allowance of a whole row, which a longer wrapped text would use
        // up by itself. The range holds even when WordWrap is off, so turning it on later needs no
        // new check.
        if (e->MaxLines() < 1 || e->MaxLines() > MaxRowElements)
            fail(m_source, m_lines.of(e, u"MaxLines"),
                QCoreApplication::translate(
                    "report::TReportDefinition", "MaxLines of '%1' is %2; it goes from 1 to %3")
                    .arg(e->objectName())
                    .arg(e->MaxLines())
                    .arg(MaxRowElements));
        const QString text = fixedText(e);
        const bool caption = qobject_cast<const TReportText *>(e) || qobject_cast<const TReportSystem *>(e);
        // Totals are fields, so their DisplayFormat has the shorter limit; a shape has an empty
        // text and passes.
        const qsizetype most = caption ? MaxCaptionLength : MaxDisplayFormatLength;
        if (text.size() > most)
            fail(m_source, m_lines.of(e, caption ? u"Caption" : u"DisplayFormat"),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the %1 of '%2' has %3 characters, more than %4")
                    .arg(caption ? QStringLiteral("Caption") : QStringLiteral("DisplayFormat"), e->objectName())
                    .arg(text.size())
                    .arg(most));
    }

    [[noreturn]] void outside(const TReportElement *e, QStringView property, double value, double most) const
    {
        fail(m_source, m_lines.of(e, property),
            QCoreApplication::translate("report::TReportDefinition", "%1 of '%2' is %3 mm; it goes from 0 to %4 mm")
                .arg(property.toString(), e->objectName(), mm(value), mm(most)));
    }

    // The text known before any data is read. A column's value is not, so a field gives its
    // DisplayFormat instead.
    static QString fixedText(const TReportElement *e)
    {
        if (auto *text = qobject_cast<const TReportText *>(e))
            return text->Caption();
        if (auto *system = qobject_cast<const TReportSystem *>(e))
            return system->Caption();
        if (auto *field = qobject_cast<const TReportField *>(e))
            return field->DisplayFormat();
        return QString();
    }

    // The placed elements a text may become.
    static qint64 lines(const TReportElement *e)
    {
        // The worst case rather than the real wrapping: a short caption with WordWrap still counts
        // for its full MaxLines, 3 by default.
        return e->WordWrap() && !qobject_cast<const TReportShape *>(e) ? e->MaxLines() : 1;
    }

    static qint64 weight(const TReportBand *band)
    {
        qint64 sum = 0;
        // A wrapped caption of 100 characters with MaxLines 3 weighs 3 + 100 / 40 = 5, the
        // division dropping its remainder.
        for (const TReportElement *e : band->Elements())
            sum += lines(e) + fixedText(e).size() / RowTextUnit;
        return sum;
    }

    // A row brings its detail band and, at most, a header and a footer of every group; a page
    // repeats its headers, its footer and the headers of the open groups over the rows it holds.
    void checkRowCost(const QList<TReportBand *> &bands) const
    {
        qint64 perRow = 0, perPage = 0;
        double rowHeight = 0, pageBands = 0;
        const TReportBand *detail = nullptr;
        for (const TReportBand *band : bands) {
            switch (band->BandType()) {
            case TReportEnums::btDetail:
                // Kept to give the error a line; its weight is added below, as a group footer's
                // is.
                detail = band;
                [[fallthrough]];
            case TReportEnums::btGroupFooter:
                perRow += weight(band);
                rowHeight += band->Height();
                break;
            case TReportEnums::btGroupHeader:
                perRow += weight(band);
                rowHeight += band->Height();
                // A group header counts in both sums: it may come with a row, and it is repeated
                // on the pages its group runs over.
                [[fallthrough]];
            case TReportEnums::btPageHeader:
            case TReportEnums::btColumnHeader:
            case TReportEnums::btPageFooter:
                perPage += weight(band);
                pageBands += band->Height();
                break;
            case TReportEnums::btTitle:
            // Neither grows with the number of rows, so they add nothing to the cost of one.
            case TReportEnums::btSummary:
                break;
            }
        }
        // Bands without height were refused before, so the sum is zero only when there is no
        // detail or group band. Leaving here also keeps the division below from a zero divisor.
        if (rowHeight <= 0)
            return; // rows print nothing
        const double room = printableHeight() - pageBands;
        // The repeated bands may leave less room than a row needs, or even a negative one; one row
        // a page is then assumed, and that row bears the whole page share.
        const qint64 rowsPerPage = room >= rowHeight ? qint64(room / rowHeight) : 1;
        // The page share is rounded up. With 250 mm of room and rows of 5 mm, 50 rows share a
        // perPage of 12 as (12 + 49) / 50 = 1, so a perRow of 8 costs 9; with one row a page it
        // would cost 20.
        const qint64 cost = perRow + (perPage + rowsPerPage - 1) / rowsPerPage;
        if (cost > MaxRowElements)
            fail(m_source, detail ? m_lines.of(detail) : m_lines.of(&m_def),
                QCoreApplication::translate("report::TReportDefinition",
                    "every row of data prints %1 elements with the bands around it, more than %2 (a fixed text "
                    "counts once more for every %3 characters)")
                    .arg(cost)
                    .arg(MaxRowElements)
                    .arg(RowTextUnit));
    }

    const TReportDefinition &m_def;
    const Lines &m_lines;
    const QString &m_source;
    const QSizeF m_sheet;
    const double m_reach;
};

// Groups nest, so a report may hold several headers and footers; a second band of another type is
// refused, the detail included.
bool appearsOnce(TBandType type)
{
    return type != TReportEnums::btGroupHeader && type != TReportEnums::btGroupFooter;
}

} // namespace

std::unique_ptr<TReportDefinition> TReportDefinition::fromText(const QString &text, const QString &source)
{
    const vcl::DfmNode node = vcl::parseDfm(text, source);
    // Checked before objects are made, so a text of another class is refused for what it is rather
    // than for a property that does not fit.
    if (node.className != QLatin1StringView("TReportDefinition"))
        fail(source, node.line,
            QCoreApplication::translate(
                "report::TReportDefinition", "'%1' is not a report definition (TReportDefinition)")
                .arg(node.className));
    auto definition = std::make_unique<TReportDefinition>();
    vcl::applyDfm(node, definition.get(), definition.get(), source);
    // Made only after applyDfm, when the components exist and can be paired with their entries.
    const Lines lines(node, *definition);

    const TReportQuery *query = definition->Query();
    if (!query)
        fail(source, node.line,
            QCoreApplication::translate("report::TReportDefinition", "the report has no query (TReportQuery)"));
    const QString sql = query->SQL()->Text();
    QSet<QString> used;
    // Both sides are put in upper case, so :p_cliente in the SQL answers for P_CLIENTE in the
    // list.
    for (const vcl::SqlParamRef &ref : vcl::SqlParamScanner::scan(sql))
        used.insert(ref.name.toUpper());
    // Only a listed name missing from the SQL is refused here. A parameter in the SQL that was not
    // declared passes, and bindStatement raises the error when it meets it.
    for (const QString &name : query->ListParams()->Strings()) {
        if (!used.contains(name.toUpper()))
            fail(source, lines.of(query),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the list parameter %1 is not used in the query")
                    .arg(vcl::dfmString(name)));
    }

    // Kept apart because a header and its footer share one expression; in a single list the second
    // of the pair would look like a duplicate.
    QStringList groups, footers;
    QHash<int, const TReportBand *> single;
    for (const TReportBand *band : definition->Bands()) {
        if (appearsOnce(band->BandType())) {
            const TReportBand *first = single.value(band->BandType());
            if (first)
                fail(source, lines.of(band),
                    QCoreApplication::translate(
                        "report::TReportDefinition", "a second band of type %1 ('%2'); the report takes one, '%3'")
                        .arg(QString::fromLatin1(
                                 QMetaEnum::fromType<TReportEnums::TBandType>().valueToKey(band->BandType())),
                            band->objectName(), first->objectName()));
            single.insert(band->BandType(), band);
        }
        const bool header = band->BandType() == TReportEnums::btGroupHeader;
        const bool footer = band->BandType() == TReportEnums::btGroupFooter;
        if ((header || footer) && band->GroupExpression().trimmed().isEmpty())
            fail(source, lines.of(band),
                QCoreApplication::translate("report::TReportDefinition", "the group band '%1' has no GroupExpression")
                    .arg(band->objectName()));
        // For a band outside groups this falls on footers, which is why the uses below test header
        // || footer again.
        QStringList &seen = header ? groups : footers;
        if ((header || footer) && seen.contains(band->GroupExpression(), Qt::CaseInsensitive))
            fail(source, lines.of(band),
                (header ? QCoreApplication::translate(
                     "report::TReportDefinition", "a second group header for %1 ('%2')")
                        : QCoreApplication::translate(
                            "report::TReportDefinition", "a second group footer for %1 ('%2')"))
                    .arg(vcl::dfmString(band->GroupExpression()), band->objectName()));
        if (header || footer)
            seen << band->GroupExpression();
        if (band->Height() <= 0)
            fail(source, lines.of(band, u"Height"),
                QCoreApplication::translate("report::TReportDefinition", "the band '%1' has no height")
                    .arg(band->objectName()));
    }
    // A second pass, because a footer may be listed before its header and groups is complete only
    // now. A header without a footer is accepted.
    for (const TReportBand *band : definition->Bands()) {
        if (band->BandType() == TReportEnums::btGroupFooter
            && !groups.contains(band->GroupExpression(), Qt::CaseInsensitive))
            fail(source, lines.of(band),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the group footer '%1' has no group header for %2")
                    .arg(band->objectName(), vcl::dfmString(band->GroupExpression())));
    }
    // Relies on the checks above: each band has a positive height, and there is at most one detail
    // band.
    Checker(*definition, lines, source).run();
    definition->m_source = source;
    // The parsed tree ends with this call, so the line numbers are copied into the definition for
    // Refuse.
    definition->m_lines.insert(definition.get(), node.line);
    // The search goes through all levels, so fonts and string lists are entered too, with the
    // root's line when they have no entry of their own.
    for (const QObject *object : definition->findChildren<QObject *>())
        definition->m_lines.insert(object, lines.of(object));
    return definition;
}

void TReportDefinition::Refuse(const QObject *where, const QString &what) const
{
    if (m_source.isEmpty()) // made in code, not read
        throw vcl::EReadError(what);
    // The pointer serves only as a key. An object not in the map, such as one added after reading,
    // gives the definition's own line.
    fail(m_source, m_lines.value(where, m_lines.value(this)), what);
}

std::unique_ptr<TReportDefinition> TReportDefinition::fromFile(const QString &path)
{
    QFile file(path);
    // A file that does not open raises the same exception type as a faulty text, so a caller can
    // handle both in one place.
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::EReadError(QCoreApplication::translate("report::TReportDefinition", "%1: cannot be read (%2)")
                                  .arg(path, file.errorString()));
    // The bytes are taken as UTF-8, and the path becomes the source named in errors.
    return fromText(QString::fromUtf8(file.readAll()), path);
}

QString TReportDefinition::toText() const
{
    // Written from the objects as they are now, with changes made since reading. No bound is
    // checked here, so a definition changed out of range is refused only when fromText reads it
    // back.
    return vcl::writeDfm(vcl::captureDfm(this, this));
}

} // namespace report
