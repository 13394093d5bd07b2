/*
 * Keeps a report's printer choice, sheet, margins, copies and duplex mode between runs, and
 * carries them to a layout or a QPrinter. A setup is taken from a printer or read from QSettings,
 * and written back under a group named after the report's code and title. The page part is
 * optional: hasPage() decides whether it is written or applied, and a setup without one can borrow
 * the page of the report definition. The paper is held unturned with the orientation beside it, so
 * the code turns sizes when exchanging them with a definition or a layout. Lengths are in
 * millimetres throughout.
 */
#include "report/PrintSetup.h"

#include "report/ReportDefinition.h"
#include "report/ReportLayout.h"
#include "vcl/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QSettings>
#include <QUrl>

namespace report {

namespace {

// One group per report, its code and title percent-encoded so that no character of a title (a
// slash, a backslash) makes groups of its own. Each value is plain text, so that any later version
// reads what an earlier one wrote, and one that does not know a key ignores it.
QString groupOf(const QString &code, const QString &title)
{
    // Both values go into one arg() call, which fills the markers in a single pass. Chained calls
    // would take the "%2" of an encoded slash, "%2F", for a marker: the title "A/B" is stored as
    // "A%2FB".
    return QStringLiteral("printSetup/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(code)), QString::fromLatin1(QUrl::toPercentEncoding(title)));
}

// The stored form of each duplex mode, used both to write and to read. Changing a name makes
// setups already kept with the old one fail to read.
const std::pair<QPrinter::DuplexMode, const char *> duplexNames[] = {
    { QPrinter::DuplexNone, "none" },
    { QPrinter::DuplexAuto, "auto" },
    { QPrinter::DuplexLongSide, "long" },
    { QPrinter::DuplexShortSide, "short" },
};

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("report::PrintSetup", text);
}

} // namespace

bool printerExists(const QString &name)
{
    // The system is asked at each call, so a printer removed since the setup was kept is noticed.
    // An empty name means no printer was chosen and never counts as existing.
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

PrintSetup PrintSetup::of(const QPrinter &printer)
{
    PrintSetup setup;
    // Only native output goes to a printer; for PDF output the name stays empty, which
    // applyPrinter() takes as no choice.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        setup.printer = printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    setup.paper = layout.pageSize();
    setup.orientation = layout.orientation();
    setup.margins = layout.margins(QPageLayout::Millimeter);
    setup.copies = std::max(1, printer.copyCount());
    setup.duplex = printer.duplex();
    return setup;
}

// All or nothing: one bad value discards the whole setup and returns a default one, with `error`,
// if given, naming every part that failed. A report with nothing kept also gets a default setup,
// but `error` is left untouched.
PrintSetup PrintSetup::read(const QString &code, const QString &title, QString *error)
{
    QSettings settings;
    settings.beginGroup(groupOf(code, title));
    PrintSetup setup;
    if (settings.childKeys().isEmpty())
        return setup;
    QStringList wrong;
    setup.printer = settings.value(QStringLiteral("printer")).toString();
    bool ok = true;
    // The page is kept whole or not at all: a setup of a printer alone has none.
    if (settings.contains(QStringLiteral("paperWidth")) || settings.contains(QStringLiteral("paperHeight"))) {
        bool okHeight = true;
        const double width = settings.value(QStringLiteral("paperWidth")).toString().toDouble(&ok);
        const double height = settings.value(QStringLiteral("paperHeight")).toString().toDouble(&okHeight);
        // FuzzyMatch lets a size within a small tolerance of a standard one become that standard
        // size, so 210 by 297 comes back as A4 and not as a custom sheet.
        if (ok && okHeight && width > 0 && height > 0 && width <= 10000 && height <= 10000)
            setup.paper = QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        else
            wrong << tr("paper");
        const QString orientation = settings.value(QStringLiteral("orientation")).toString();
        if (orientation == QLatin1String("landscape"))
            setup.orientation = QPageLayout::Landscape;
        else if (orientation != QLatin1String("portrait"))
            wrong << tr("orientation");
        QList<double> values;
        // An entry that is no number or is negative is dropped, so "10 x 10 10" yields three
        // values and fails the count of four below.
        for (const QString &margin : settings.value(QStringLiteral("margins")).toString().split(QLatin1Char(' '))) {
            const double value = margin.toDouble(&ok);
            if (ok && value >= 0)
                values << value;
        }
        const QMarginsF margins
            = values.size() == 4 ? QMarginsF(values[0], values[1], values[2], values[3]) : QMarginsF();
        // Margins that leave no room on the sheet would lay nothing out.
        if (values.size() != 4
            || (setup.hasPage()
                && (margins.left() + margins.right() >= width || margins.top() + margins.bottom() >= height)))
            wrong << tr("margins");
        else
            setup.margins = margins;
    }
    // A missing key reads as one copy, while a kept "0", "1000" or "two" is refused.
    setup.copies = settings.value(QStringLiteral("copies"), 1).toString().toInt(&ok);
    if (!ok || setup.copies < 1 || setup.copies > 999)
        wrong << tr("copies");
    const QString duplex = settings.value(QStringLiteral("duplex"), QStringLiteral("none")).toString();
    const auto found = std::find_if(std::begin(duplexNames), std::end(duplexNames),
        [&](const auto &entry) { return duplex == QLatin1String(entry.second); });
    if (found != std::end(duplexNames))
        setup.duplex = found->first;
    else
        wrong << tr("sides");
    if (wrong.isEmpty())
        return setup;
    // Title and list are filled in by one arg() call, so a "%2" within the title stays as it is.
    if (error)
        *error = tr("The printer setup kept for the report \"%1\" could not be read (%2) and is ignored; "
                    "choose it again in Printer Setup.")
                     .arg(title, wrong.join(QStringLiteral(", ")));
    return PrintSetup();
}

void PrintSetup::write(const QString &code, const QString &title) const
{
    QSettings settings;
    // The old group goes first, as a setup without a page writes no page keys and read() would
    // otherwise bring back the earlier sheet. This has to precede beginGroup(), after which the
    // same path would be taken relative to the group.
    settings.remove(groupOf(code, title));
    settings.beginGroup(groupOf(code, title));
    settings.setValue(QStringLiteral("printer"), printer);
    if (hasPage()) {
        const QSizeF size = paper.size(QPageSize::Millimeter);
        // The name is for a person reading the file; the size is what is read back.
        settings.setValue(QStringLiteral("paper"), paper.key());
        settings.setValue(QStringLiteral("paperWidth"), number(size.width()));
        settings.setValue(QStringLiteral("paperHeight"), number(size.height()));
        settings.setValue(QStringLiteral("orientation"),
            orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        settings.setValue(QStringLiteral("margins"),
            QStringList { number(margins.left()), number(margins.top()), number(margins.right()),
                number(margins.bottom()) }
                .join(QLatin1Char(' ')));
    }
    settings.setValue(QStringLiteral("copies"), QString::number(copies));
    for (const auto &[mode, name] : duplexNames) {
        if (mode == duplex)
            settings.setValue(QStringLiteral("duplex"), QString::fromLatin1(name));
    }
}

// Without a page of its own the setup leaves both arguments alone, and the report keeps its
// designed page. A4 in landscape is held as 210 by 297 and handed to the layout as 297 by 210.
void PrintSetup::applyPage(TReportDefinition &definition, LayoutOptions &options) const
{
    if (!hasPage())
        return;
    const QSizeF size = paper.size(QPageSize::Millimeter);
    options.pageSize = orientation == QPageLayout::Landscape ? size.transposed() : size;
    definition.SetMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

PrintSetup PrintSetup::withPageOf(const TReportDefinition &definition) const
{
    if (hasPage())
        return *this;
    PrintSetup setup = *this;
    const bool landscape = definition.Orientation() == TReportEnums::poLandscape;
    const QSizeF sheet = definition.PageSize();
    // The inverse of applyPage(): the definition gives its sheet as turned, so a landscape 297 by
    // 210 is turned back to 210 by 297. Left as it was, it would be turned twice on its way to the
    // layout.
    setup.paper = QPageSize(landscape ? sheet.transposed() : sheet, QPageSize::Millimeter, QString(),
        QPageSize::FuzzyMatch);
    setup.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    setup.margins = QMarginsF(
        definition.LeftMargin(), definition.TopMargin(), definition.RightMargin(), definition.BottomMargin());
    return setup;
}

bool PrintSetup::applyTo(QPrinter &target) const
{
    // The printer comes before the page, since naming another printer can change the layout a
    // QPrinter holds. The result is true when the chosen printer was missing and the default was
    // put in its place.
    const bool gone = applyPrinter(target);
    if (hasPage())
        target.setPageLayout(QPageLayout(paper, orientation, margins, QPageLayout::Millimeter));
    return gone;
}

bool PrintSetup::applyPrinter(QPrinter &target) const
{
    target.setCopyCount(copies);
    target.setDuplex(duplex);
    // With no printer chosen, the target keeps the one it has, and this does not count as gone.
    if (printer.isEmpty())
        return false;
    if (!printerExists(printer)) {
        target.setPrinterName(QPrinterInfo::defaultPrinterName());
        return true;
    }
    target.setPrinterName(printer);
    return false;
}

// applyPrinter() reports a missing printer only through its result, so showing this warning is
// left to the caller. The default printer is looked up afresh, and the text differs when the
// system has none.
void PrintSetup::tellPrinterGone() const
{
    const QString fallback = QPrinterInfo::defaultPrinterName();
    vcl::DialogService::instance().showMessage(vcl::MessageKind::Warning, QString(),
        tr("The printer \"%1\" chosen for this report is no longer available. %2")
            .arg(printer,
                fallback.isEmpty() ? tr("The system has no default printer: choose one in the print dialog.")
                                   : tr("The system's default printer, \"%1\", is offered instead.").arg(fallback)));
}

} // namespace report
