// Finding a text in a preview of 3,000 pages: a needle only on the last page and one on none,
// each searched once over the whole document from the first page, beside a floor (the same
// elements read and matched ignoring case only, with Qt's own search, in this process). Also the
// peak memory a search adds: it copies no page.
//   bench_search [--pages N]
#include "BenchSupport.h"
#include "report/ReportSearch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// A landscape quote listing: page header, column titles, 40 rows of six fields, page footer.
report::ReportDocument listing(int pages)
{
    static const char16_t *const names[] = { u"José Costa Rocha", u"Letícia Andrade Marques", u"João Pereira",
        u"Ana Lúcia Gonçalves", u"Márcio Araújo", u"Conceição Brandão", u"Luís Fernandes", u"Patrícia Nunes" };
    static const char16_t *const kinds[]
        = { u"Formatura", u"Casamento", u"Réveillon", u"Festa Junina", u"Aniversário" };
    report::ReportDocument d;
    d.title = QStringLiteral("Orçamentos por cliente");
    d.pageSize = QSizeF(297, 210);
    d.fonts.push_back({});
    d.pages.resize(size_t(pages));
    auto text = [](float left, float top, float width, QString value) {
        report::PlacedElement e;
        e.left = left;
        e.top = top;
        e.width = width;
        e.height = 4;
        e.text = std::move(value);
        return e;
    };
    int row = 0;
    for (int p = 0; p < pages; ++p) {
        report::ReportPage &page = d.pages[size_t(p)];
        page.add(text(10, 10, 180, d.title));
        page.add(text(200, 10, 87, QStringLiteral("18/12/2026 20:04")));
        for (const char *title : { "Nr. Orçamento", "Dt. Evento", "Evento", "Tipo de Evento", "Situação", "Valor" })
            page.add(text(10, 20, 40, QString::fromUtf8(title)));
        for (int r = 0; r < 40; ++r, ++row) {
            const float top = 28 + r * 4.2f;
            const QString client = QString::fromUtf16(names[row % 8]);
            const QString kind = QString::fromUtf16(kinds[row % 5]);
            page.add(text(10, top, 25, QString::number(row + 1)));
            page.add(text(40, top, 20, QStringLiteral("%1/07/2024").arg(row % 28 + 1, 2, 10, QChar(u'0'))));
            page.add(text(65, top, 80, kind + QStringLiteral(" - ") + client));
            page.add(text(150, top, 40, kind));
            // One name the report has only once, on its last page.
            const bool once = p == pages - 1 && r == 3;
            page.add(text(
                195, top, 30, once ? QStringLiteral("Casamento - Estêvão Guimarães") : QStringLiteral("Aprovado")));
            page.add(
                text(230, top, 50, QStringLiteral("%1,%2").arg(row * 37 % 90000).arg(row % 100, 2, 10, QChar(u'0'))));
        }
        page.add(text(200, 200, 87, QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages)));
    }
    return d;
}

// The floor: every text element of every page read and matched ignoring case.
double floorMs(const report::ReportDocument &document, const QString &needle, int &found)
{
    QElapsedTimer t;
    t.start();
    found = 0;
    for (const report::ReportPage &page : document.pages) {
        for (int i = 0; i < page.size(); ++i) {
            const report::PlacedElement e = page.element(i);
            found += e.kind == report::PlacedElement::Kind::Text && e.text.contains(needle, Qt::CaseInsensitive);
        }
    }
    return t.nsecsElapsed() / 1e6;
}

double searchMs(const report::ReportDocument &document, const QString &needle, report::SearchHit &hit)
{
    QElapsedTimer t;
    t.start();
    hit = report::ReportSearch(needle).find(document, report::SearchHit::pageEdge(0), report::SearchDirection::Forward);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("pages"), QStringLiteral("Pages of the document."), QStringLiteral("N"),
        QStringLiteral("3000") });
    parser.process(app);
    const int pages = std::max(1, parser.value(QStringLiteral("pages")).toInt());

    const report::ReportDocument document = listing(pages);
    qint64 elements = 0;
    for (const report::ReportPage &page : document.pages)
        elements += page.size();
    std::printf("search: %d pages, %lld elements\n", pages, static_cast<long long>(elements));

    struct Case
    {
        const char *what;
        QString needle; // as typed
        QString floorNeedle; // as printed, for the floor's case-only match
        bool expected;
    };
    const Case cases[] = {
        { "on the last page only", QStringLiteral("estevao guimaraes"), QStringLiteral("estêvão guimarães"), true },
        { "on no page", QStringLiteral("nenhum cliente assim"), QStringLiteral("nenhum cliente assim"), false },
    };
    for (const Case &c : cases) {
        int floorFound = 0;
        const double floor = floorMs(document, c.floorNeedle, floorFound);
        report::SearchHit hit;
        bench::resetPeak();
        const long before = bench::statusKb("VmHWM:");
        const double ms = searchMs(document, c.needle, hit);
        const long peak = bench::statusKb("VmHWM:") - before;
        const bool right = hit.isValid() == c.expected && (!c.expected || hit.page == pages - 1);
        std::printf("  %-22s search %8.1f ms   floor %8.1f ms   x%.1f   peak +%ld kB   %s\n", c.what, ms, floor,
            floor > 0 ? ms / floor : 0.0, peak, right ? "found as expected" : "WRONG RESULT");
        if (!right || (floorFound > 0) != c.expected)
            return 1;
    }
    return 0;
}
