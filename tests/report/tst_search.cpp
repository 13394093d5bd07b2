// Finding a text in a laid-out document: folding of case and accents, reading order, wrapping
// both ways, matches within one element only.
#include "report/ReportSearch.h"

#include <QtTest>

using report::PlacedElement;
using report::ReportDocument;
using report::ReportSearch;
using report::SearchDirection;
using report::SearchHit;

namespace {

// Leaves `kind` at its default and fixes the size at 80 by 5, so the fixture's texts differ only
// in position and content.
PlacedElement text(float left, float top, const QString &value)
{
    PlacedElement e;
    e.left = left;
    e.top = top;
    e.width = 80;
    e.height = 5;
    e.text = value;
    return e;
}

PlacedElement shape(PlacedElement::Kind kind)
{
    PlacedElement e;
    e.kind = kind;
    e.width = 100;
    return e;
}

// Four pages; on the first the field comes before its label in storage but after it on paper,
// the third holds no text, the fourth a letter outside the Basic Multilingual Plane.
ReportDocument fixture()
{
    ReportDocument d;
    d.pageSize = QSizeF(210, 297);
    d.pages.resize(4);
    // Expected element numbers are positions in this list: 0 is the title, 1 the line, 2 the
    // field, 3 the label. Field and label share top 20, so their left edges, 60 and 10, decide
    // that 3 is read before 2. Reordering the list breaks the expected rows.
    for (const PlacedElement &e :
        { text(10, 5, QStringLiteral("Orçamentos por cliente")), shape(PlacedElement::Kind::HorizontalLine),
            text(60, 20, QStringLiteral("São João Festas")), text(10, 20, QStringLiteral("Cliente João:")) })
        d.pages[0].add(e);
    for (const PlacedElement &e :
        { text(10, 30, QStringLiteral("Total do orçamento")), text(10, 15, QStringLiteral("JOÃO da Silva; joão")) })
        d.pages[1].add(e);
    for (const PlacedElement &e : { shape(PlacedElement::Kind::Rectangle) })
        d.pages[2].add(e);
    for (const PlacedElement &e : { text(10, 10, QStringLiteral("Ana \U0001F600 São Paulo")) })
        d.pages[3].add(e);
    return d;
}

} // namespace

// Qt Test runs each private slot as a test, except that find_data() only supplies rows: find()
// runs once for each of them.
class TestSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first four values after the name describe the search and its starting point, the last
    // four the expected hit. Starts and lengths count UTF-16 units in the original text, not in a
    // folded copy.
    void find_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("fromElement"); // -1: the edge of the page
        QTest::addColumn<int>("fromStart");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("page"); // -1: nothing found
        QTest::addColumn<int>("element");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");

        QTest::newRow("accents and case") << "sao joao" << 0 << -1 << 0 << false << 0 << 2 << 0 << 8;
        QTest::newRow("cedilla") << "orcamento" << 0 << -1 << 0 << false << 0 << 0 << 0 << 9;
        // The title itself matches at 0, but that is where the search starts. The starting match
        // is skipped, so the hit is on page 1, where "Total do " puts the word at 9.
        QTest::newRow("upper case needle") << "ORÇAMENTO" << 0 << 0 << 0 << false << 1 << 0 << 9 << 9;
        QTest::newRow("accented needle, plain text") << "são" << 0 << -1 << 0 << false << 0 << 2 << 0 << 3;
        // Page 1 reads its second element first: it is higher on the sheet.
        QTest::newRow("reading order on a page") << "joao" << 1 << -1 << 0 << false << 1 << 1 << 0 << 4;
        // "JOÃO da Silva; joão" holds the name at 0 and 15. Starting from 0, the search must go on
        // inside the same element before it leaves it.
        QTest::newRow("again in the same element") << "joao" << 1 << 1 << 0 << false << 1 << 1 << 15 << 4;
        QTest::newRow("left before right") << "c" << 0 << 0 << 15 << false << 0 << 3 << 0 << 1;
        QTest::newRow("folded letter inside a word") << "c" << 0 << -1 << 0 << false << 0 << 0 << 2 << 1;
        // Nothing follows the match at 15 on page 1, and pages 2 and 3 lack the name, so the
        // search goes round to page 0 and meets the label before the field.
        QTest::newRow("wraps forwards") << "joao" << 1 << 1 << 15 << false << 0 << 3 << 8 << 4;
        QTest::newRow("label before its field") << "joao" << 0 << 3 << 8 << false << 0 << 2 << 4 << 4;
        QTest::newRow("field after its label, backwards") << "joao" << 0 << 2 << 4 << true << 0 << 3 << 8 << 4;
        QTest::newRow("past pages without text") << "paulo" << 1 << 1 << 15 << false << 3 << 0 << 11 << 5;
        // "Ana " takes units 0 to 3, the emoji 4 and 5, the space 6, so "São" starts at 7.
        // Counting code points would give 6.
        QTest::newRow("after a surrogate pair") << "sao paulo" << 3 << -1 << 0 << false << 3 << 0 << 7 << 9;
        // The start is the only match in the document, so a full turn ends on it again instead of
        // reporting nothing.
        QTest::newRow("the one match comes back") << "paulo" << 3 << 0 << 11 << false << 3 << 0 << 11 << 5;
        QTest::newRow("backwards in the element") << "joao" << 1 << 1 << 15 << true << 1 << 1 << 0 << 4;
        // For a backward search the page edge is the bottom: element 0, lower on the sheet, is
        // tried first, then element 1 from its last match.
        QTest::newRow("backwards from the bottom") << "joao" << 1 << -1 << 0 << true << 1 << 1 << 15 << 4;
        QTest::newRow("wraps backwards") << "orcamento" << 0 << 0 << 0 << true << 1 << 0 << 9 << 9;
        QTest::newRow("backwards to the last page") << "sao" << 0 << 2 << 0 << true << 3 << 0 << 7 << 3;
        QTest::newRow("no match") << "inexistente" << 0 << -1 << 0 << false << -1 << 0 << 0 << 0;
        QTest::newRow("no match backwards") << "inexistente" << 2 << -1 << 0 << true << -1 << 0 << 0 << 0;
        // Label and field are two elements: a text across both is not there.
        QTest::newRow("across two elements") << "cliente: sao joao" << 0 << -1 << 0 << false << -1 << 0 << 0 << 0;
        QTest::newRow("empty needle") << "" << 0 << -1 << 0 << false << -1 << 0 << 0 << 0;
        // The fixture has four pages, so page 9 does not exist; the search still finds the text on
        // page 0.
        QTest::newRow("from past the last page") << "festas" << 9 << -1 << 0 << false << 0 << 2 << 9 << 6;
    }

    void find()
    {
        QFETCH(QString, needle);
        QFETCH(int, fromPage);
        QFETCH(int, fromElement);
        QFETCH(int, fromStart);
        QFETCH(bool, backwards);
        QFETCH(int, page);
        QFETCH(int, element);
        QFETCH(int, start);
        QFETCH(int, length);

        const ReportDocument document = fixture();
        SearchHit from = SearchHit::pageEdge(fromPage);
        // With -1 the start stays a bare page edge; otherwise it is filled in like an earlier hit,
        // including the element's rectangle.
        if (fromElement >= 0) {
            from.element = fromElement;
            from.start = fromStart;
            from.rect = document.element(fromPage, fromElement).rect();
        }
        const SearchHit hit = ReportSearch(needle).find(
            document, from, backwards ? SearchDirection::Backward : SearchDirection::Forward);
        // Validity is compared first, because in rows without a match the remaining expected
        // values are only fillers.
        QCOMPARE(hit.isValid(), page >= 0);
        if (page < 0)
            return;
        QCOMPARE(hit.page, page);
        QCOMPARE(hit.element, element);
        QCOMPARE(hit.start, start);
        QCOMPARE(hit.length, length);
        const PlacedElement found = document.element(page, element);
        // The hit carries the rectangle of the whole element, not of the matched letters.
        QCOMPARE(hit.rect, found.rect());
    }

    // A default document has no pages, so even the edge of page 0 points at nothing; the search
    // must return an invalid hit.
    void emptyDocument()
    {
        QVERIFY(!ReportSearch(QStringLiteral("x"))
                     .find(ReportDocument(), SearchHit::pageEdge(0), SearchDirection::Forward)
                     .isValid());
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
