// The host's main window: opening the screen through the loader, telling the user what failed,
// and unloading safely.
#include "Expect.h"
#include "HostFixture.h"
#include "PackageCopy.h"
#include "ScriptedDialogs.h"
#include "app/ConsoleDialogs.h"
#include "app/MainWindow.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/utils/Utils.h"
#include "vcl/packages/Packages.h"
#include "vcl/widgets/Forms.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QFileDialog>
#include <QLineEdit>
#include <QComboBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Looks one level deep only: an entry in a submenu of a menu is not found. The text must match
// exactly, mnemonic ampersand included, and the first match in menu order wins. Returns null when
// nothing matches, so the caller checks the result before triggering it.
QAction *menuEntry(QMainWindow &window, const QString &text)
{
    for (QAction *menu : window.menuBar()->actions()) {
        // An action placed straight on the menu bar has no menu of its own, and its null menu()
        // must not be followed below.
        if (!menu->menu())
            continue;
        for (QAction *action : menu->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

// The screen opened through the shown main window: its window in the MDI area, or null.
QMdiSubWindow *openedScreen(MainWindow &window)
{
    window.show();
    // Null stands for both a refused request and an MDI area left empty, since value(0) on an
    // empty list gives a null pointer. One check of the result therefore covers both.
    return window.openConsOrca() ? window.mdiArea()->subWindowList().value(0) : nullptr;
}

} // namespace

// The tests share one process, and with it the loaded packages, the application's forms, the
// environment and the installed dialog service. Each test must therefore give back what it took:
// cleanup() fails the test that leaves a package loaded or a form registered. Tests that provoke
// messages hold a ScriptedDialogs::Scope and read the messages from it, while those that need the
// real modal dialogs answer them from a timer.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. The title set here is the word that the window title check
    // expects before the screen's name.
    void initTestCase()
    {
        initHostPlatform();
        vcl::Application->SetTitle(QStringLiteral("Backoffice"));
    }

    // Runs after each test and each data row, failed ones included. The variable is removed here
    // as well as in the test that sets it, because a failed check returns at once and would
    // otherwise make later package loads fail too.
    void cleanup()
    {
        qunsetenv("APPTEST_FAIL_INIPROC");
        QVERIFY(vcl::loadedModules().isEmpty());
        QVERIFY(vcl::Application->Forms().isEmpty());
    }

    // A batch run's progress: nothing in its first second, then a line at most once a second.
    void consoleProgressIsThrottled()
    {
        QTemporaryFile captured;
        QVERIFY(captured.open());
        // Text still buffered from before must go to the real standard error, or it would be
        // counted as progress.
        std::fflush(stderr);
        // The duplicate keeps the original standard error open while descriptor 2 points to the
        // file; it is what the stream is restored from.
        const int saved = dup(STDERR_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(dup2(captured.handle(), STDERR_FILENO) >= 0);
        QStringList early;
        {
            // This block ends before standard error is restored, so whatever the progress or the
            // dialogs write while being destroyed is captured as well.
            ConsoleDialogs console;
            const std::unique_ptr<vcl::Progress> progress = console.beginProgress(QStringLiteral("Relatório"));
            QElapsedTimer clock;
            clock.start();
            // Updates come about every 5 ms, some hundreds in all. With a silent first second and
            // one line a second after it, lines can fall near 1.0 s and 2.0 s, hence the limit of
            // two below.
            for (int n = 1; clock.elapsed() < 2400; ++n) {
                QVERIFY(progress->update(n, QStringLiteral("passo %1").arg(n)));
                // The limit is 900 ms and not 1000, so that a line due at one second is not taken
                // for an early one when the two clocks differ slightly.
                if (clock.elapsed() < 900) {
                    std::fflush(stderr);
                    // The size is asked by file name, which leaves the read and write position of
                    // the captured file alone.
                    if (QFileInfo(captured.fileName()).size() > 0)
                        early << QStringLiteral("a line at %1 ms").arg(clock.elapsed());
                }
                QThread::msleep(5);
            }
        }
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        // A failed check returns from the method at once, so the results are judged only after
        // standard error is back in place.
        QVERIFY2(early.isEmpty(), qPrintable(early.value(0)));
        // The duplicated descriptor shares its offset with this file, so the writes have left the
        // position at the end.
        captured.seek(0);
        const QStringList lines = QString::fromUtf8(captured.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty() && lines.size() <= 2, qPrintable(lines.join(u'|')));
        // The pattern is anchored at both ends: each captured line must be one whole progress
        // line, with the program's name, the task's title and the step.
        for (const QString &line : lines)
            QVERIFY2(QRegularExpression(QStringLiteral("^backoffice: Relatório: passo \\d+$")).match(line).hasMatch(),
                qPrintable(line));
    }

    void menuOpensTheScreenAndClosingUnloads()
    {
        ScriptedDialogs::Scope dialogs;
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        window.show();
        QAction *entry = menuEntry(window, QStringLiteral("Consulta Orçamento"));
        QVERIFY(entry);
        entry->trigger();
        // Asking again for a screen that is already open must not open a second one: one window
        // and one loaded package are expected after both triggers.
        entry->trigger();
        QCOMPARE(dialogs->shown.size(), 0);
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow *sub = window.mdiArea()->subWindowList().first();
        QCOMPARE(sub->windowTitle(), QStringLiteral("Consulta Orçamento"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Backoffice - [Consulta Orçamento]"));
        QCOMPARE(vcl::loadedModules().size(), 1);

        // The pointer turns null when the window is destroyed. It is checked straight after
        // close(), with no turn of the event loop between, so the screen must be deleted during
        // the close and not later: an object whose code lives in a package has to be gone before
        // that package is unloaded.
        QPointer<QMdiSubWindow> screen(sub);
        window.close();
        QVERIFY(!screen);
        QVERIFY(vcl::loadedModules().isEmpty());
    }

    void failuresAreToldAndTheHostGoesOn_data()
    {
        // The facts the message carries, whatever language it is worded in.
        QTest::addColumn<QString>("package");
        // Tells the row whose failure can be lifted. It sets the variable for the first request
        // and also decides whether the second one is expected to succeed.
        QTest::addColumn<bool>("failInside");
        QTest::addColumn<QStringList>("facts");
        QTest::newRow("missing package") << QStringLiteral(FIXTURES "/Pkg_absent.so") << false
                                         << QStringList { QStringLiteral(FIXTURES "/Pkg_absent.so") };
        QTest::newRow("package without IniProc") << QStringLiteral(TEST_PACKAGE_NOINI) << false
                                                 << QStringList { QStringLiteral(TEST_PACKAGE_NOINI), "IniProc" };
        QTest::newRow("failure inside the package")
            << QStringLiteral(TEST_PACKAGE) << true << QStringList { "TestForm.dfm(3)", "'Bogus'" };
    }

    void failuresAreToldAndTheHostGoesOn()
    {
        QFETCH(QString, package);
        QFETCH(bool, failInside);
        QFETCH(QStringList, facts);
        // Must be set before the request, since the package is loaded and started inside
        // openConsOrca().
        if (failInside)
            qputenv("APPTEST_FAIL_INIPROC", "1");
        ScriptedDialogs::Scope dialogs;
        MainWindow window(package);
        window.show();

        QVERIFY(!window.openConsOrca());
        QCOMPARE(dialogs->shown.size(), 1);
        const ScriptedDialogs::Shown &told = dialogs->shown.first();
        QCOMPARE(told.messageKind, vcl::MessageKind::Error);
        // What failed comes first, then why.
        QVERIFY2(told.text.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("\"Consulta Orçamento\"")),
            qPrintable(told.text));
        for (const QString &fact : std::as_const(facts))
            QVERIFY2(told.text.contains(fact), qPrintable(told.text));
        QVERIFY(window.isVisible());
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());

        // The window still serves: the next request is tried afresh.
        qunsetenv("APPTEST_FAIL_INIPROC");
        // With the variable gone, the row that failed inside the package now opens: true, and
        // still one message. The other two packages are as unusable as before: false, and a second
        // message. A failed first attempt must therefore leave nothing behind that blocks or fakes
        // the next.
        QCOMPARE(window.openConsOrca(), failInside);
        QCOMPARE(dialogs->shown.size(), failInside ? 1 : 2);
        // In the row that opened on the second request this also unloads the package, which
        // cleanup() insists on.
        window.close();
    }

    // The program speaks Portuguese on a machine set to the C locale (the test runs under LANG=C):
    // Qt's own texts, our platform's and the dates alike.
    void speaksPortugueseUnderTheCLocale()
    {
        // A precondition of the test: on a machine already set to Portuguese the checks below
        // would pass without the program choosing its language.
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        QCOMPARE(QLocale().toString(QDate(2026, 3, 15), QLocale::ShortFormat), QStringLiteral("15/03/2026"));
        QCOMPARE(QLocale().monthName(3), QStringLiteral("março"));
        // Every layer linked into the program brought its texts (and the package its own, once an
        // earlier test loaded it).
        const QStringList texts = QDir(QStringLiteral(":/i18n")).entryList();
        for (const char *layer : { "app_pt_BR.qm", "host_pt_BR.qm", "report_pt_BR.qm", "vcl_pt_BR.qm" })
            QVERIFY2(texts.contains(QLatin1String(layer)), layer);

        ScriptedDialogs::Scope dialogs;
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        // The screen is opened before the package's own text is checked, because its translations
        // come in with the package.
        QMdiSubWindow *sub = openedScreen(window);
        QVERIFY(sub);
        // The package loaded at run time speaks Portuguese too.
        QCOMPARE(QCoreApplication::translate("TfrmConsOrca", "%n client(s)", nullptr, 3), QStringLiteral("3 clientes"));
        QStringList windowMenu;
        for (const QAction *action : sub->systemMenu()->actions())
            windowMenu << action->text();
        // The screen has a fixed size: no "Tamanho", which would do nothing.
        QVERIFY2(windowMenu.contains(QStringLiteral("&Restaurar")) && windowMenu.contains(QStringLiteral("&Mover"))
                && !windowMenu.contains(QStringLiteral("&Tamanho")) && windowMenu.contains(QStringLiteral("Fe&char")),
            qPrintable(windowMenu.join(QLatin1String(", "))));
        QStringList menus;
        for (const QAction *menu : window.menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, QStringList({ "&Arquivo", "&Relatórios", "&Janela" }));
        window.close();

        // A message of the program around one of the platform's, both in Portuguese.
        MainWindow missing(QStringLiteral(FIXTURES "/Pkg_absent.so"));
        QVERIFY(!missing.openConsOrca());
        // The whole list is compared, so this also proves that opening and closing the first
        // window showed no message.
        QCOMPARE(dialogs->messages(),
            QStringList { QStringLiteral("Não foi possível abrir a tela \"Consulta Orçamento\".\n\n"
                                         "O pacote " FIXTURES "/Pkg_absent.so não foi encontrado.") });
    }

    // Under the C locale a reader error and the database layer's errors read in Portuguese: the
    // platform's sentences and Qt's driver texts translated, the database's own words as it gives
    // them, after ours.
    void platformErrorsReadInPortuguese()
    {
        PackageCopy broken(QStringLiteral(SCREEN_PACKAGE), QStringLiteral(FIXTURES "/screen-broken.rcc"));
        QVERIFY(broken.isValid());
        ScriptedDialogs::Scope dialogs;
        MainWindow window(broken.fileName());
        window.show();
        QVERIFY(!window.openConsOrca());
        QCOMPARE(dialogs->messages().size(), 1);
        const QString told = dialogs->messages().first();
        // Only the start and the end of the message are fixed. The words between them, after the
        // Portuguese "de", are left open.
        QVERIFY2(told.startsWith(QStringLiteral("Não foi possível abrir a tela \"Consulta Orçamento\".\n\n"
                                                "Cli_qbv27300.dfm, linha 3: propriedade desconhecida 'Tamanho' de ")),
            qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("(TfrmConsOrca)")), qPrintable(told));
        window.close();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Gives the message of the database error that the action throws. When nothing is thrown
        // it gives a marker text, so the comparison fails and shows "(no error)" in place of the
        // expected sentence.
        auto errorOf = [](const std::function<void()> &action) {
            return expectThrow<vcl::EDatabaseError>(action).value_or(QStringLiteral("(no error)"));
        };
        host::TADOConnection connection;
        // The file does not exist yet. Letting the connection create it moves the failure on to
        // the query, which then finds no table; the next connection leaves this unset and fails on
        // the missing file itself.
        connection.SetCreateIfMissing(true);
        const QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("vazio.sqlite"));
        connection.SetConnectionString(url);
        // Declared after the connection it points to, so it is destroyed first.
        host::TADOIBQuery query;
        query.SetADOConnection(&connection);
        query.SQL()->SetStrings({ QStringLiteral("SELECT CDFILIAL FROM FILIAL") });
        QCOMPARE(errorOf([&] { query.Open(); }),
            QStringLiteral("Erro ao executar a consulta (%1): no such table: FILIAL").arg(url));

        host::TADOConnection missing;
        const QString missingUrl = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("nada.sqlite"));
        missing.SetConnectionString(missingUrl);
        QCOMPARE(errorOf([&] { missing.Open(); }),
            QStringLiteral("Não foi possível abrir o banco de dados (%1): o arquivo não existe").arg(missingUrl));

        // Not a database: Qt's driver says what failed, in Portuguese, and SQLite why.
        const QString notDatabase = dir.filePath(QStringLiteral("texto.sqlite"));
        QFile file(notDatabase);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // SQLite does not read a file's header on opening but on the first statement, which is why
        // the expected text speaks of executing a statement. 4096 bytes of the letter x are
        // plainly no such header.
        file.write(QByteArray(4096, 'x'));
        file.close();
        host::TADOConnection text;
        text.SetConnectionString(QStringLiteral("sqlite:") + notDatabase);
        QCOMPARE(errorOf([&] { text.Open(); }),
            QStringLiteral("Não foi possível abrir o banco de dados (sqlite:%1): "
                           "Não foi possível executar a instrução: file is not a database")
                .arg(notDatabase));

        host::TADOConnection unknownScheme;
        // Neither of the two accepted forms, so it is refused for its scheme. The message repeats
        // the URL and shows the forms that would do.
        unknownScheme.SetConnectionString(QStringLiteral("mysql://ana@db.local/vendas"));
        QCOMPARE(errorOf([&] { unknownScheme.Open(); }),
            QStringLiteral("Não foi possível abrir o banco de dados mysql://ana@db.local/vendas: URL de banco de dados "
                           "não reconhecida (use sqlite:ARQUIVO ou postgresql://usuario@servidor:porta/banco)."));
    }

    // The list dialog the search buttons open: Qt's own buttons in Portuguese.
    void pickDialogSpeaksPortuguese()
    {
        QStandardItemModel model(2, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("0001")));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("0002")));
        vcl::PickRequest request;
        request.title = QStringLiteral("Filiais");
        request.model = &model;
        request.columns << 0;
        request.headings << QStringLiteral("Código");
        request.widths << 6;
        QStringList buttons;
        // The call to pickRows() blocks until its dialog ends, so the answer is queued first and
        // runs inside the dialog's own event loop. The other tests of real dialogs work the same
        // way.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = nullptr;
            QTRY_VERIFY((dialog = QApplication::activeModalWidget()));
            auto *box = dialog->findChild<QDialogButtonBox *>();
            if (box) {
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                // Pressing the translated button, and not merely closing the dialog, also shows
                // that it still acts as Cancel: pickRows() must return false.
                box->button(QDialogButtonBox::Cancel)->click();
            } else {
                // Without a button box the dialog still has to be ended, or the test would hang in
                // it. The empty list of buttons then fails the check below.
                qobject_cast<QDialog *>(dialog)->reject();
            }
        });
        QList<int> rows;
        vcl::QtDialogService service;
        QVERIFY(!service.pickRows(request, rows));
        QVERIFY2(buttons.contains(QStringLiteral("Cancelar")), qPrintable(buttons.join(QLatin1String(", "))));
    }

    // The screen in a main window smaller than it: it opens with its title bar and close button
    // in sight, clear of the scroll bar that reaches the rest.
    void screenOpensWithinReach_data()
    {
        QTest::addColumn<QSize>("size");
        // The first size is meant to lack room both ways, the second only in height. The branch in
        // the test goes by the measured widths and not by the row, since the window's frame and
        // scroll bar take their share.
        QTest::newRow("narrower and shorter") << QSize(300, 260);
        QTest::newRow("shorter only") << QSize(460, 300);
    }

    void screenOpensWithinReach()
    {
        QFETCH(QSize, size);
        ScriptedDialogs::Scope dialogs;
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        window.resize(size);
        QMdiSubWindow *screen = openedScreen(window);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMdiArea *area = window.mdiArea();
        // Waited for before the viewport is measured, because the vertical bar takes width from
        // it. Measured earlier, the view would seem wider than what stays visible.
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        const QRect view = area->viewport()->rect();
        QCOMPARE(screen->y(), 0);
        // A screen wider than the view cannot fit, so it starts at the left edge and a horizontal
        // bar must reach the rest. One that fits must end inside the view.
        if (screen->width() > view.width()) {
            QCOMPARE(screen->x(), 0);
            QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        } else {
            // QRect::right() is the last column inside the rectangle, so both sides are inclusive:
            // in a view 440 wide starting at 0 the last allowed value is 439.
            QVERIFY2(screen->geometry().right() <= view.right(),
                qPrintable(QStringLiteral("%1 past %2").arg(screen->geometry().right()).arg(view.right())));
        }
        window.close();
    }

    // Windows opened as a preview opens (added, then made nine tenths of the area) open inside
    // the area, however many; one larger than the area and free to be resized is made to fit.
    void previewsOpenWithinReach()
    {
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMdiArea *area = window.mdiArea();
        const QRect view = area->viewport()->rect();
        for (int i = 0; i < 3; ++i) {
            QMdiSubWindow *frame = area->addSubWindow(new QWidget);
            // The first two windows take nine tenths of the area and the third twice its size. For
            // an area 800 wide that is 720 and 1600: the first two need only be placed well, while
            // the third must also be shrunk.
            frame->resize(i < 2 ? area->size() * 0.9 : area->size() * 2);
            frame->show();
            // Checked right after show(), so the window has to be inside the view at once and not
            // after a later layout pass. The whole frame counts, borders and title bar included.
            QVERIFY2(view.contains(frame->geometry()),
                qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6x%7")
                        .arg(i)
                        .arg(frame->x())
                        .arg(frame->y())
                        .arg(frame->width())
                        .arg(frame->height())
                        .arg(view.width())
                        .arg(view.height())));
        }
        window.close();
    }

    // "Janela": arranging the windows and going to any of them.
    void windowMenuListsTheWindows()
    {
        ScriptedDialogs::Scope dialogs;
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        window.updateWindowMenu();
        // The menu is brought up to date before it is read, as its entries reflect the windows
        // open at the last update. Separators are dropped and disabled entries marked, so one list
        // comparison covers text, order and state.
        auto texts = [&] {
            window.updateWindowMenu();
            QStringList list;
            for (const QAction *action : window.windowMenu()->actions()) {
                if (!action->isSeparator())
                    list << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
            }
            return list;
        };
        // With no window open the three commands are present but disabled, and no numbered entry
        // follows them.
        QCOMPARE(texts(), QStringList({ "&Cascata (off)", "&Lado a lado (off)", "&Próxima (off)" }));
        QVERIFY(openedScreen(window));
        QMdiSubWindow *other = window.mdiArea()->addSubWindow(new QWidget);
        other->setWindowTitle(QStringLiteral("Visualização"));
        other->show();
        // Makes the second window the active one, so that the tick on the last entry has a known
        // place.
        window.mdiArea()->setActiveSubWindow(other);
        QCOMPARE(texts(),
            QStringList({ "&Cascata", "&Lado a lado", "&Próxima", "&1 Consulta Orçamento", "&2 Visualização" }));
        QVERIFY(window.windowMenu()->actions().last()->isChecked());

        // Updates the menu and looks the action up anew on each call, so no action pointer is kept
        // across an update. Returns null when the text is absent.
        auto entry = [&](const QString &text) {
            window.updateWindowMenu();
            for (QAction *action : window.windowMenu()->actions()) {
                if (action->text() == text)
                    return action;
            }
            // The cast gives this return the same type as the one in the loop, which a lambda with
            // a deduced return type needs.
            return static_cast<QAction *>(nullptr);
        };
        entry(QStringLiteral("&1 Consulta Orçamento"))->trigger();
        QCOMPARE(window.mdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("Consulta Orçamento"));
        QCOMPARE(entry(QStringLiteral("&Próxima"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+F6")));
        // The first window is current at this point, so going to the next one must land on the
        // second.
        entry(QStringLiteral("&Próxima"))->trigger();
        QCOMPARE(window.mdiArea()->currentSubWindow(), other);
        entry(QStringLiteral("&Cascata"))->trigger();
        // A cascade shifts each window from the one before it, so the second must start further
        // right than the first.
        QVERIFY(other->x() > window.mdiArea()->subWindowList().first()->x());
        window.close();
    }

    // The real dialogs, titled by the screen the user works in, with a close button and no
    // minimise or maximise button.
    void dialogsAreTitledByTheScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a refusal") << "refusal";
        QTest::newRow("a failure") << "failure";
        QTest::newRow("a question") << "question";
        QTest::newRow("a text asked for") << "text";
        QTest::newRow("values asked for") << "fields";
    }

    void dialogsAreTitledByTheScreen()
    {
        QFETCH(QString, kind);
        // Removes the scripted service for this test, so that real windows appear for the timer to
        // inspect. The previous one is held here and put back by the guard on every way out,
        // failed checks included.
        auto previous = vcl::DialogService::install(nullptr);
        auto restore = qScopeGuard([&] { vcl::DialogService::install(std::move(previous)); });
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        QVERIFY(openedScreen(window));
        QString title;
        Qt::WindowFlags flags;
        // One answer serves all five kinds: it notes the title and flags while the dialog is still
        // there, then rejects it so that the blocking call below returns.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = nullptr;
            QTRY_VERIFY((dialog = QApplication::activeModalWidget()));
            title = dialog->windowTitle();
            flags = dialog->windowFlags();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        vcl::DialogService &service = vcl::DialogService::instance();
        QString text;
        QList<vcl::PromptField> fields { { QStringLiteral("Número"), vcl::PromptField::Kind::Integer, {} } };
        // Each kind reaches the dialogs by its own path. Those called on the service directly pass
        // an empty title, so the screen's name expected below has to be supplied for them.
        if (kind == u"refusal")
            host::MensErro(QStringLiteral("Filial não cadastrada."), false);
        else if (kind == u"failure")
            vcl::Application->HandleException(std::runtime_error("falhou"));
        else if (kind == u"question")
            service.confirm(QString(), QStringLiteral("Continuar?"));
        else if (kind == u"text")
            service.inputQuery(QString(), QStringLiteral("Título:"), text);
        else
            service.promptFields(QString(), fields);
        QCOMPARE(title, QStringLiteral("Consulta Orçamento"));
        // The decorations are said, not left to the window manager, which may add the others.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        window.close();
    }

    // The progress window is wide enough for its whole title.
    void progressShowsItsWholeTitle()
    {
        const QString title = QStringLiteral("Imprimindo o relatório Orçamentos por data do evento");
        vcl::QtDialogService service;
        std::unique_ptr<vcl::Progress> progress = service.beginProgress(title);
        QProgressDialog *dialog = nullptr;
        // Sends an update on every poll, because the window appears only after the task has lasted
        // a while. On success it leaves the dialog pointer on the visible window, which the checks
        // below use.
        auto shown = [&] {
            progress->update(1, QStringLiteral("Página 1"));
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if ((dialog = qobject_cast<QProgressDialog *>(top)) && dialog->isVisible())
                    return true;
            }
            return false;
        };
        // It shows once the task has lasted a moment.
        QTRY_VERIFY(shown());
        QCOMPARE(dialog->windowTitle(), title);
        // Measured in the dialog's own font. The width must exceed that of the title text, leaving
        // some room for what else stands in the title bar.
        QVERIFY(dialog->width() > dialog->fontMetrics().horizontalAdvance(title));
        QVERIFY(dialog->windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // Saving and printing to a file start in the documents folder, or home when there is none; Qt's
    // own file dialog names the kinds and dates of files in Portuguese.
    void fileDialogsStartInTheDocumentsFolder_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::newRow("with a documents folder") << true;
        QTest::newRow("without one") << false;
    }

    void fileDialogsStartInTheDocumentsFolder()
    {
        QFETCH(bool, documents);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        // Points the home folder at an empty temporary one, so the outcome does not depend on the
        // folders of whoever runs the test. The guard restores the old value even when a check
        // fails.
        qputenv("HOME", QFile::encodeName(home.path()));
        auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const QString expected = documents ? home.filePath(QStringLiteral("Documents")) : home.path();
        // Gives the file dialog a folder to list when there is no documents folder. In the other
        // case the listed one is "Relatórios", made together with its parent.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pasta de teste")));
        if (documents) {
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents/Relatórios")));
        }
        // The service's own answer is checked first, as the names proposed further down are built
        // from it.
        QCOMPARE(vcl::DialogService::documentsFolder(), expected);

        vcl::QtDialogService service;
        QString startedIn, kind, date;
        QTimer::singleShot(0, this, [&] {
            QFileDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
            startedIn = dialog->directory().absolutePath();
            auto *view = dialog->findChild<QTreeView *>();
            QVERIFY(view);
            QAbstractItemModel *model = view->model();
            const QString folder = documents ? QStringLiteral("Relatórios") : QStringLiteral("Pasta de teste");
            // The folder's row, once the model has read the folder.
            auto readRow = [&] {
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                    const QModelIndex name = model->index(r, 0, view->rootIndex());
                    if (name.data().toString() == folder) {
                        kind = name.siblingAtColumn(2).data().toString();
                        date = name.siblingAtColumn(3).data().toString();
                        return true;
                    }
                }
                return false;
            };
            QTRY_VERIFY(readRow());
            dialog->reject();
        });
        // Carries a full path, whose folder is where the dialog should start. The save is
        // cancelled, so false is expected.
        QString name = QDir(vcl::DialogService::documentsFolder()).filePath(QStringLiteral("Relatório.pdf"));
        QVERIFY(!service.saveFileName(QStringLiteral("Exportar PDF"), QStringLiteral("PDF (*.pdf)"), name));
        QCOMPARE(startedIn, expected);
        QCOMPARE(kind, QStringLiteral("Pasta"));
        // The date itself varies from run to run, so only its form is checked: day, month and
        // four-digit year, then hours and minutes, as in 15/03/2026 09:05.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch(),
            qPrintable(date));

        QString proposed;
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = nullptr;
            QTRY_VERIFY((dialog = QApplication::activeModalWidget()));
            // If the print dialog has no such field the proposed name stays empty and the folder
            // comparison fails, but the dialog is still rejected and the test goes on.
            if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                proposed = file->text();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QPrinter printer;
        QVERIFY(!service.printDialog(printer));
        // Only the folder is compared; the file name that the dialog proposes is left open.
        QCOMPARE(QFileInfo(proposed).absolutePath(), expected);
    }

    // Printer Setup: the print dialog chooses the printer and prints nothing (its button says OK),
    // then the page dialog follows on the same printer, offering its page; cancelling the first asks
    // no more.
    void printerSetupGoesFromPrinterToPage()
    {
        vcl::QtDialogService service;
        QStringList seen;
        QString okText;
        QString offeredPaper;
        // Answers the print dialog, then (when accepted) the page dialog that follows it.
        auto answer = [&](bool accept) {
            QTimer::singleShot(0, this, [&, accept] {
                QDialog *dialog = nullptr;
                QTRY_VERIFY((dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
                seen << QString::fromLatin1(dialog->metaObject()->className());
                if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
                    if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                        okText = ok->text();
                }
                if (!accept) {
                    dialog->reject();
                    return;
                }
                // Queued before the print dialog is accepted, since the page dialog opens within
                // the same blocking call. The timer may fire while the first dialog is still
                // active, so it waits for the page dialog by name.
                QTimer::singleShot(0, this, [&] {
                    QDialog *page = nullptr;
                    QTRY_VERIFY((page = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                        && page->objectName() == QLatin1String("dlgPageSetup"));
                    seen << page->objectName();
                    auto *paper = page->findChild<QComboBox *>(QStringLiteral("cbbPaper"));
                    offeredPaper = paper->currentText();
                    // The size is found by its displayed name and not by a fixed position, so the
                    // order of the list does not matter.
                    paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::A5).name()));
                    // The second entry is landscape, as the printer's orientation at the end
                    // confirms.
                    page->findChild<QComboBox *>(QStringLiteral("cbbOrientation"))->setCurrentIndex(1);
                    page->accept();
                });
                dialog->accept();
            });
        };
        QPrinter printer;
        answer(false);
        // After a cancel the call returns false and only the print dialog has been seen, so the
        // page dialog was not opened.
        QVERIFY(!service.printerSetup(printer));
        QCOMPARE(seen, QStringList { QStringLiteral("QPrintDialog") });
        QCOMPARE(okText, QStringLiteral("OK"));

        seen.clear();
        // Set beforehand so that the offered paper proves where it comes from: the page dialog
        // must start from this printer's page, Letter, and then bring the chosen A5 back to the
        // same printer.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        answer(true);
        QVERIFY(service.printerSetup(printer));
        QCOMPARE(seen, QStringList({ QStringLiteral("QPrintDialog"), QStringLiteral("dlgPageSetup") }));
        QCOMPARE(offeredPaper, QPageSize(QPageSize::Letter).name());
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }

    // The program's icon on the main window and on the screen's window, not Qt's placeholder.
    void theProgramAndTheScreenHaveAnIcon()
    {
        const QIcon icon = applicationIcon();
        QCOMPARE(icon.availableSizes().size(), 5);
        QVERIFY(!icon.pixmap(16).isNull());
        ScriptedDialogs::Scope dialogs;
        MainWindow window(QStringLiteral(SCREEN_PACKAGE));
        QMdiSubWindow *sub = openedScreen(window);
        QVERIFY(sub);
        // Copies of a QIcon share their cache key, so equal keys prove that both windows carry
        // this very icon and not another that merely is not null.
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(sub->windowIcon().cacheKey(), icon.cacheKey());
        window.close();
    }
};

// Makes the main function, with the widget application these windows need. The class is declared
// in this source file, so its generated meta-object code is included right after.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
