// The host's main window: opening the screen through the loader, telling the user what failed,
// and unloading safely.
#include "Forms.h"
#include "HostFixture.h"
#include "MainWindow.h"
#include "Packages.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

namespace {

QAction *menuEntry(QMainWindow &window, const QString &text)
{
    for (QAction *menu : window.menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *action : menu->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        initHostPlatform();
        vcl::Application->SetTitle(QStringLiteral("Backoffice"));
    }

    void cleanup()
    {
        qunsetenv("APPTEST_FAIL_INIPROC");
        QVERIFY(vcl::loadedModules().isEmpty());
        QVERIFY(vcl::Application->Forms().isEmpty());
    }

    void menuOpensTheScreenAndClosingUnloads()
    {
        ScriptedDialogs::Scope dialogs;
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        window.show();
        QAction *entry = menuEntry(window, QStringLiteral("Consulta Orçamento"));
        QVERIFY(entry);
        entry->trigger();
        entry->trigger();
        QCOMPARE(dialogs->shown.size(), 0);
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow *sub = window.mdiArea()->subWindowList().first();
        QCOMPARE(sub->windowTitle(), QStringLiteral("Consulta Orçamento"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Backoffice - [Consulta Orçamento]"));
        QCOMPARE(vcl::loadedModules().size(), 1);

        QPointer<QMdiSubWindow> screen(sub);
        window.close();
        QVERIFY(!screen);
        QVERIFY(vcl::loadedModules().isEmpty());
    }

    void failuresAreToldAndTheHostGoesOn_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("failInside");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing package") << QStringLiteral(FIXTURES "/Pkg_absent.so") << false << "não foi encontrado";
        QTest::newRow("package without IniProc")
            << QStringLiteral(TEST_PACKAGE_NOINI) << false << "não tem o ponto de entrada IniProc";
        QTest::newRow("failure inside the package")
            << QStringLiteral(TEST_PACKAGE) << true << "TestForm.dfm(3): unknown property 'Bogus'";
    }

    void failuresAreToldAndTheHostGoesOn()
    {
        QFETCH(QString, package);
        QFETCH(bool, failInside);
        QFETCH(QString, reason);
        if (failInside)
            qputenv("APPTEST_FAIL_INIPROC", "1");
        ScriptedDialogs::Scope dialogs;
        MainWindow window(package);
        window.show();

        QVERIFY(!window.openConsOrca());
        QCOMPARE(dialogs->shown.size(), 1);
        const ScriptedDialogs::Shown &told = dialogs->shown.first();
        QCOMPARE(told.messageKind, vcl::MessageKind::Error);
        QVERIFY2(told.text.startsWith(QStringLiteral("Não foi possível abrir a tela \"Consulta Orçamento\".")),
            qPrintable(told.text));
        QVERIFY2(told.text.contains(reason), qPrintable(told.text));
        QVERIFY(window.isVisible());
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());

        // The window still serves: the next request is tried afresh.
        qunsetenv("APPTEST_FAIL_INIPROC");
        QCOMPARE(window.openConsOrca(), failInside);
        QCOMPARE(dialogs->shown.size(), failInside ? 1 : 2);
        window.close();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
