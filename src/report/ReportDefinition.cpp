#include "report/ReportDefinition.h"

#include "vcl/streaming/Streaming.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>

namespace report {

TReportFont::TReportFont(QObject *parent)
    : QObject(parent)
{
}

TReportQuery::TReportQuery(QObject *parent)
    : QObject(parent)
    , m_sql(new vcl::TStrings(this))
    , m_params(new vcl::TParams(this))
    , m_listParams(new vcl::TStrings(this))
{
}

bool TReportQuery::IsListParam(const QString &name) const
{
    return m_listParams->Strings().contains(name, Qt::CaseInsensitive);
}

TReportBand::TReportBand(QObject *parent)
    : QObject(parent)
{
}

QList<TReportElement *> TReportBand::Elements() const
{
    return findChildren<TReportElement *>(QString(), Qt::FindDirectChildrenOnly);
}

TReportElement::TReportElement(QObject *parent)
    : QObject(parent)
    , m_font(new TReportFont(this))
{
}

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

[[noreturn]] void fail(const QString &source, int line, const QString &what)
{
    // The reader's own form, so that every definition error reads alike.
    throw vcl::EReadError(
        QCoreApplication::translate("vcl::Streaming", "%1, line %2: %3").arg(source).arg(line).arg(what));
}

void collectLines(const vcl::DfmNode &node, QHash<QString, int> *lines)
{
    lines->insert(node.name, node.line);
    for (const vcl::DfmNode &child : node.children)
        collectLines(child, lines);
}

} // namespace

std::unique_ptr<TReportDefinition> TReportDefinition::fromText(const QString &text, const QString &source)
{
    const vcl::DfmNode node = vcl::parseDfm(text, source);
    if (node.className != QLatin1StringView("TReportDefinition"))
        fail(source, node.line,
            QCoreApplication::translate(
                "report::TReportDefinition", "'%1' is not a report definition (TReportDefinition)")
                .arg(node.className));
    auto definition = std::make_unique<TReportDefinition>();
    vcl::applyDfm(node, definition.get(), definition.get(), source);

    QHash<QString, int> lines;
    collectLines(node, &lines);
    auto lineOf = [&](const QObject *obj) { return lines.value(obj->objectName(), node.line); };

    const TReportQuery *query = definition->Query();
    if (!query)
        fail(source, node.line,
            QCoreApplication::translate("report::TReportDefinition", "the report has no query (TReportQuery)"));
    const QString sql = query->SQL()->Text();
    QSet<QString> used;
    for (const vcl::SqlParamRef &ref : vcl::SqlParamScanner::scan(sql))
        used.insert(ref.name.toUpper());
    for (const QString &name : query->ListParams()->Strings()) {
        if (!used.contains(name.toUpper()))
            fail(source, lineOf(query),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the list parameter '%1' is not used in the query")
                    .arg(name));
    }

    QStringList groups;
    for (const TReportBand *band : definition->Bands()) {
        const bool header = band->BandType() == TReportEnums::btGroupHeader;
        const bool footer = band->BandType() == TReportEnums::btGroupFooter;
        if ((header || footer) && band->GroupExpression().trimmed().isEmpty())
            fail(source, lineOf(band),
                QCoreApplication::translate("report::TReportDefinition", "the group band '%1' has no GroupExpression")
                    .arg(band->objectName()));
        if (header) {
            if (groups.contains(band->GroupExpression(), Qt::CaseInsensitive))
                fail(source, lineOf(band),
                    QCoreApplication::translate("report::TReportDefinition", "a second group header for '%1' ('%2')")
                        .arg(band->GroupExpression(), band->objectName()));
            groups << band->GroupExpression();
        }
        if (band->Height() <= 0)
            fail(source, lineOf(band),
                QCoreApplication::translate("report::TReportDefinition", "the band '%1' has no height")
                    .arg(band->objectName()));
    }
    for (const TReportBand *band : definition->Bands()) {
        if (band->BandType() == TReportEnums::btGroupFooter
            && !groups.contains(band->GroupExpression(), Qt::CaseInsensitive))
            fail(source, lineOf(band),
                QCoreApplication::translate(
                    "report::TReportDefinition", "the group footer '%1' has no group header for '%2'")
                    .arg(band->objectName(), band->GroupExpression()));
    }
    return definition;
}

std::unique_ptr<TReportDefinition> TReportDefinition::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::EReadError(QCoreApplication::translate("report::TReportDefinition", "%1: cannot be read (%2)")
                                  .arg(path, file.errorString()));
    return fromText(QString::fromUtf8(file.readAll()), path);
}

QString TReportDefinition::toText() const
{
    return vcl::writeDfm(vcl::captureDfm(this, this));
}

} // namespace report
