// The platform's package loader against a package of the tests' own.
#include "Expect.h"
#include "PackageCopy.h"
#include "ScriptedDialogs.h"
#include "vcl/packages/Packages.h"
#include "vcl/streaming/DefinitionCache.h"
#include "vcl/widgets/Forms.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <dlfcn.h>

namespace {
// Shared by all tests and emptied before each one by init. The package finds apptest_log by name
// at run time and drops its note if the program does not export it.
QStringList unitLog;
}

// The test package's units write here: what they note outlives the package.
extern "C" __attribute__((visibility("default"))) void apptest_log(const char *entry)
{
    // The text is copied into a QString, so no entry points into the package's memory once it is
    // unloaded.
    unitLog << QString::fromLatin1(entry);
}

namespace {

// The same path as the Definition of the package's form class, so resolving it shows which
// definition that form would get.
const QString formDefinition = QStringLiteral(":/apptest/TestForm.dfm");

// Unloads what a test left loaded when it failed half-way.
struct Loaded
{
    vcl::Package *package = nullptr;
    // A failed check returns from the test early, and this then unloads the package before cleanup
    // looks. Exceptions are swallowed because one leaving a destructor would end the program.
    ~Loaded()
    {
        try {
            vcl::UnloadPackage(package);
        } catch (...) {
        }
    }
    // Empties the holder before the caller's unload starts, so an unload that throws is not tried
    // a second time by the destructor.
    vcl::Package *release() { return std::exchange(package, nullptr); }
};

QStringList loadedFiles()
{
    QStringList files;
    for (const vcl::ModuleInfo &module : vcl::loadedModules())
        files << module.fileName;
    return files;
}

// Returns the first form with exactly this caption, or null; the tests use it to see both that a
// form exists and which definition it was built from.
vcl::TForm *formCaptioned(const QString &caption)
{
    for (vcl::TForm *form : vcl::Application->Forms()) {
        if (form->Caption() == caption)
            return form;
    }
    return nullptr;
}

} // namespace

// Each test loads the test package, drives it through its entry points and reads the outcome from
// the unit log, the list of loaded modules and the open forms. Environment variables tell the
// package where to fail.
class TestLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before initialize, so that any standard path looked up from there on is a test
        // location and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        vcl::initialize();
    }

    void init()
    {
        unitLog.clear();
        // A test that fails half-way never reaches its own reset, and a variable left set would
        // make the next load fail too.
        for (const char *name : { "APPTEST_FAIL_UNIT", "APPTEST_FAIL_FINI", "APPTEST_FAIL_INIPROC" })
            qunsetenv(name);
    }

    // Runs after each test, when its local holders are already gone, so a module or form left
    // behind is reported against the test that left it.
    void cleanup()
    {
        QVERIFY(vcl::loadedModules().isEmpty());
        QVERIFY(vcl::Application->Forms().isEmpty());
    }

    void unitsRunInTableOrderAndBackOnUnload()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        QCOMPARE(unitLog, QStringList({ "init:UnitA", "init:UnitB" }));
        QCOMPARE(loadedFiles(), QStringList(QFileInfo(QStringLiteral(TEST_PACKAGE)).absoluteFilePath()));

        vcl::UnloadPackage(loaded.release());
        // The log is not cleared between load and unload, so the list shows the whole life of the
        // package: finalization runs in the reverse of the table's order.
        QCOMPARE(unitLog, QStringList({ "init:UnitA", "init:UnitB", "fini:UnitB", "fini:UnitA" }));
        QVERIFY(loadedFiles().isEmpty());
    }

    void failedUnitUndoesTheLoad_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("log");
        // A unit notes its start before it throws, so the failing unit has an init entry but no
        // fini entry: it never finished starting, and only the units before it are undone.
        QTest::newRow("first unit") << "UnitA" << QStringList { "init:UnitA" };
        QTest::newRow("second unit, the first is finalized")
            << "UnitB" << QStringList { "init:UnitA", "init:UnitB", "fini:UnitA" };
    }

    void failedUnitUndoesTheLoad()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, log);
        qputenv("APPTEST_FAIL_UNIT", unit.toLatin1());
        const auto error = expectThrow<vcl::EPackageError>([] { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)); });
        QVERIFY2(error, "the load succeeded");
        // The message must carry both the unit's own reason and the package's name, so a user can
        // tell what failed and where.
        QVERIFY2(error->contains(unit + QStringLiteral(" refused to start")), qPrintable(*error));
        QVERIFY2(error->contains(QStringLiteral("Pkg_apptest")), qPrintable(*error));
        QCOMPARE(unitLog, log);
        QVERIFY(loadedFiles().isEmpty());

        // Nothing of the failed load is in the way of the next one.
        qunsetenv("APPTEST_FAIL_UNIT");
        Loaded loaded { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        QCOMPARE(loadedFiles().size(), 1);
    }

    void refusedFiles_data()
    {
        // The reason is a fact the message carries, whatever language it is worded in.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral(FIXTURES "/Pkg_absent.so") << QString();
        QTest::newRow("a library, not a package")
            << vcl::libraryDirectory() + QStringLiteral("/libvcl.so") << "GetPackageInfoTable";
        // The system's own reason is passed on.
        const QString notLibrary = QStringLiteral(FIXTURES "/apptest-override.rcc");
        // The test makes the same kind of failing call itself to learn the system's wording.
        // dlerror reports the latest failure and then forgets it, so it must be read before any
        // other dl call.
        QVERIFY(!dlopen(QFile::encodeName(notLibrary).constData(), RTLD_NOW | RTLD_LOCAL));
        QTest::newRow("not a library") << notLibrary << QString::fromLocal8Bit(dlerror());
    }

    void refusedFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, reason);
        const auto error = expectThrow<vcl::EPackageError>([&] { vcl::LoadPackage(fileName); });
        QVERIFY2(error, "the load succeeded");
        QVERIFY2(error->contains(reason), qPrintable(*error));
        QVERIFY2(error->contains(QFileInfo(fileName).fileName()), qPrintable(*error));
        QVERIFY(loadedFiles().isEmpty());
    }

    // The exception thrown inside the package must arrive with its own type and its exact text,
    // which is why the message is compared whole and not searched.
    void entryPointFailurePassesOnUnchanged()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        const auto error = expectThrow<vcl::EDatabaseError>([&] { vcl::callPackageProc(loaded.package, "Falha"); });
        QVERIFY2(error, "no failure came back");
        QCOMPARE(*error, QStringLiteral("connection lost"));
        // A failure is passed on once: the next entry point starts clean.
        vcl::callPackageProc(loaded.package, "IniProc");
        QVERIFY(formCaptioned(QStringLiteral("Apoio")));

        // An unknown name is an error when called but a null result when merely looked up.
        QVERIFY_THROWS_EXCEPTION(vcl::EPackageError, vcl::callPackageProc(loaded.package, "NaoExiste"));
        QVERIFY(!vcl::findPackageProc(loaded.package, "NaoExiste"));
    }

    // The package keeps a guarded pointer to its form and creates one only while that is null, so
    // the second call just shows the first form again.
    void iniProcTwiceKeepsOneForm()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        vcl::callPackageProc(loaded.package, "IniProc");
        vcl::callPackageProc(loaded.package, "IniProc");
        QCOMPARE(vcl::Application->Forms().size(), 1);
        QCOMPARE(vcl::packageForms(loaded.package).size(), 1);
    }

    void unloadClosesOnlyThePackagesForms()
    {
        // This form is created before the package is loaded, so it belongs to the application and
        // must outlive the unload.
        vcl::TForm *own = nullptr;
        vcl::Application->CreateForm(own);
        own->SetCaption(QStringLiteral("Da aplicação"));
        QPointer<vcl::TForm> ownForm(own);

        Loaded loaded { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        vcl::callPackageProc(loaded.package, "IniProc");
        vcl::callPackageProc(loaded.package, "AbreTeimoso");
        QPointer<vcl::TForm> ofItsClass(formCaptioned(QStringLiteral("Apoio")));
        // The form answers a close request with caNone, so a polite close would leave it open; the
        // unload has to remove it all the same.
        QPointer<vcl::TForm> refusing(formCaptioned(QStringLiteral("Teimoso")));
        QVERIFY(ofItsClass && refusing);
        QCOMPARE(vcl::packageForms(loaded.package).size(), 2);
        QVERIFY(!vcl::packageForms(loaded.package).contains(own));

        vcl::UnloadPackage(loaded.release());
        // A QPointer turns null when its object is destroyed, so these checks prove the forms are
        // deleted and not just hidden.
        QVERIFY(!ofItsClass);
        QVERIFY(!refusing);
        QVERIFY(ownForm);
        // cleanup expects no open forms, so the test takes its own form away.
        delete ownForm->Frame();
    }

    void finalizationFailureStillUnloads()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        qputenv("APPTEST_FAIL_FINI", "1");
        // UnitB throws after noting its finalization; the error must reach the caller without
        // keeping UnitA from its turn.
        QVERIFY_THROWS_EXCEPTION(vcl::EPackageError, vcl::UnloadPackage(loaded.release()));
        // Every unit was finalized, the failing one included, and the package is gone.
        QCOMPARE(unitLog, QStringList({ "init:UnitA", "init:UnitB", "fini:UnitB", "fini:UnitA" }));
        QVERIFY(loadedFiles().isEmpty());
    }

    void loadingTwiceInitializesOnce()
    {
        Loaded first { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        Loaded second { vcl::LoadPackage(QStringLiteral(TEST_PACKAGE)) };
        QCOMPARE(first.package, second.package);
        QCOMPARE(unitLog, QStringList({ "init:UnitA", "init:UnitB" }));
        // Two loads need two unloads. After the first the log still holds its 2 entries and the
        // file is still listed; after the second the two fini entries make 4.
        vcl::UnloadPackage(second.release());
        QCOMPARE(unitLog.size(), 2);
        QCOMPARE(loadedFiles().size(), 1);
        vcl::UnloadPackage(first.release());
        QCOMPARE(unitLog.size(), 4);
        QVERIFY(loadedFiles().isEmpty());
    }

    void resourceModuleTakesPrecedence()
    {
        // Declared before the holder and so destroyed after it: the package is unloaded before its
        // temporary folder is removed.
        PackageCopy copy(QStringLiteral(TEST_PACKAGE), QStringLiteral(FIXTURES "/apptest-override.rcc"));
        QVERIFY(copy.isValid());
        Loaded loaded { vcl::LoadPackage(copy.fileName()) };
        const QList<vcl::ModuleInfo> modules = vcl::loadedModules();
        QCOMPARE(modules.size(), 1);
        QCOMPARE(modules[0].resourceFile, copy.resourceFile());
        // While the package is loaded the path resolves to somewhere else, the resource module's
        // version; after the unload it must resolve to itself again.
        QVERIFY(vcl::resolveResource(formDefinition) != formDefinition);
        // A file the resource module does not hold still comes from where it was.
        QCOMPARE(vcl::resolveResource(QStringLiteral(":/apptest/Outro.dfm")), QStringLiteral(":/apptest/Outro.dfm"));

        vcl::callPackageProc(loaded.package, "IniProc");
        // The override gives the form a different caption from the compiled-in "Apoio", which
        // shows that the form was really built from it.
        QVERIFY(formCaptioned(QStringLiteral("Apoio do cliente")));

        vcl::UnloadPackage(loaded.release());
        QCOMPARE(vcl::resolveResource(formDefinition), formDefinition);
    }

    void unreadableResourceModuleFallsBack()
    {
        PackageCopy copy(QStringLiteral(TEST_PACKAGE));
        QVERIFY(copy.isValid());
        QFile garbage(copy.resourceFile());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a resource module\n");
        // Closing writes the buffered bytes out, so the loader meets the bad content and not an
        // empty file.
        garbage.close();

        // Must be set up before the load that causes the warning; the test also fails if the
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("resource module .* cannot be read")));
        Loaded loaded { vcl::LoadPackage(copy.fileName()) };
        QCOMPARE(vcl::loadedModules().value(0).resourceFile, QString());
        vcl::callPackageProc(loaded.package, "IniProc");
        QVERIFY(formCaptioned(QStringLiteral("Apoio")));
    }
};

QTEST_MAIN(TestLoader)
#include "tst_loader.moc"
