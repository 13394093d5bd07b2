// The quote inquiry package through its exported names, loaded as the host loads it.
#include "Expect.h"
#include "HostFixture.h"
#include "PackageCopy.h"
#include "ScriptedDialogs.h"
#include "vcl/packages/Packages.h"
#include "vcl/widgets/Forms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>
#include <dlfcn.h>

namespace {

// The package's module-level state, found by its exported names.
struct ModuleState
{
    void *handle = nullptr;
    bool *criado = nullptr;
    vcl::TForm **instance = nullptr;
    QString *listaTipoEven = nullptr;
    QString *listaCliente = nullptr;

    explicit ModuleState(const QString &fileName)
    {
        // The loader holds the package; this only looks into it.
        handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return;
        criado = static_cast<bool *>(dlsym(handle, "ConsOrcaCriado"));
        instance = static_cast<vcl::TForm **>(dlsym(handle, "frmConsOrca"));
        listaTipoEven = static_cast<QString *>(dlsym(handle, "ListaTipoEven"));
        listaCliente = static_cast<QString *>(dlsym(handle, "ListaCliente"));
    }
    ~ModuleState()
    {
        if (handle)
            dlclose(handle);
    }
    bool isValid() const { return criado && instance && listaTipoEven && listaCliente; }
};

struct Loaded
{
    vcl::Package *package = nullptr;
    ~Loaded()
    {
        try {
            vcl::UnloadPackage(package);
        } catch (...) {
        }
    }
    vcl::Package *release() { return std::exchange(package, nullptr); }
};

QVariant valueOf(vcl::TForm *form, const char *component, const char *property)
{
    QObject *found = form->FindComponent(QString::fromLatin1(component));
    return found ? found->property(property) : QVariant();
}

void setValue(vcl::TForm *form, const char *component, const char *property, const QVariant &value)
{
    QObject *found = form->FindComponent(QString::fromLatin1(component));
    QVERIFY2(found, component);
    QVERIFY(found->setProperty(property, value));
}

void closeAndSettle(vcl::TForm *form)
{
    QPointer<vcl::TForm> gone(form);
    form->Close();
    QTRY_VERIFY(!gone);
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        initHostPlatform();
        vcl::Application->SetMdiArea(&m_area);
        m_area.resize(900, 600);
        m_area.show();
    }

    void cleanup()
    {
        QVERIFY(vcl::loadedModules().isEmpty());
        QVERIFY(vcl::Application->Forms().isEmpty());
        QCOMPARE(vcl::Screen->Cursor(), vcl::crDefault);
    }

    void loadAndUnloadWithoutOpening()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(SCREEN_PACKAGE)) };
        QCOMPARE(vcl::loadedModules().size(), 1);
        QVERIFY(vcl::findPackageProc(loaded.package, "IniProc"));
        {
            ModuleState state(QStringLiteral(SCREEN_PACKAGE));
            QVERIFY(state.isValid());
            QVERIFY(!*state.criado);
            QVERIFY(state.listaTipoEven->isEmpty());
            QVERIFY(state.listaCliente->isEmpty());
        }
        vcl::UnloadPackage(loaded.release());
        QVERIFY(vcl::Application->Forms().isEmpty());
        QVERIFY(m_area.subWindowList().isEmpty());
    }

    void iniProcTwiceShowsTheSameInstance()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(SCREEN_PACKAGE)) };
        ModuleState state(QStringLiteral(SCREEN_PACKAGE));
        QVERIFY(state.isValid());

        vcl::callPackageProc(loaded.package, "IniProc");
        QVERIFY(*state.criado);
        vcl::TForm *first = *state.instance;
        QVERIFY(first);
        QCOMPARE(first->Caption(), QStringLiteral("Consulta Orçamento"));
        QCOMPARE(m_area.activeSubWindow(), first->SubWindow());
        QCOMPARE(vcl::Screen->Cursor(), vcl::crDefault);

        // Another window in front, and filters the user set: the second call brings the same
        // screen back as it was.
        QMdiSubWindow *other = m_area.addSubWindow(new QWidget);
        other->show();
        m_area.setActiveSubWindow(other);
        setValue(first, "medDeIntervalo", "Text", QStringLiteral("15"));
        setValue(first, "chbCancelado", "Checked", true);

        vcl::callPackageProc(loaded.package, "IniProc");
        QCOMPARE(*state.instance, first);
        QCOMPARE(vcl::Application->Forms().size(), 1);
        QCOMPARE(m_area.activeSubWindow(), first->SubWindow());
        QCOMPARE(valueOf(first, "medDeIntervalo", "Text").toString(), QStringLiteral("15"));
        QCOMPARE(valueOf(first, "chbCancelado", "Checked").toBool(), true);
        QCOMPARE(vcl::Screen->Cursor(), vcl::crDefault);
        delete other;
    }

    void reopenedScreenHasTheDefaultsAndKeepsTheSelections()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(SCREEN_PACKAGE)) };
        ModuleState state(QStringLiteral(SCREEN_PACKAGE));
        QVERIFY(state.isValid());
        vcl::callPackageProc(loaded.package, "IniProc");
        QPointer<vcl::TForm> first(*state.instance);
        setValue(first, "rbtLCliente", "Checked", true);
        setValue(first, "chbPendente", "Checked", false);
        setValue(first, "medCdFilial", "Text", QStringLiteral("0001"));
        *state.listaTipoEven = QStringLiteral("'001','017'");
        *state.listaCliente = QStringLiteral("'00042'");

        closeAndSettle(first);
        QVERIFY(!*state.criado);
        QVERIFY(m_area.subWindowList().isEmpty());

        vcl::callPackageProc(loaded.package, "IniProc");
        QVERIFY(*state.criado);
        vcl::TForm *fresh = *state.instance;
        QVERIFY(fresh);
        QCOMPARE(valueOf(fresh, "medCdFilial", "Text").toString(), QString());
        QCOMPARE(valueOf(fresh, "rbtTCliente", "Checked").toBool(), true);
        QCOMPARE(valueOf(fresh, "rbtLCliente", "Checked").toBool(), false);
        QCOMPARE(valueOf(fresh, "rbtTTipoEven", "Checked").toBool(), true);
        QCOMPARE(valueOf(fresh, "sbtCliente", "Enabled").toBool(), false);
        QCOMPARE(valueOf(fresh, "sbtTipoEven", "Enabled").toBool(), false);
        QCOMPARE(valueOf(fresh, "chbPendente", "Checked").toBool(), true);
        QCOMPARE(*state.listaTipoEven, QStringLiteral("'001','017'"));
        QCOMPARE(*state.listaCliente, QStringLiteral("'00042'"));
    }

    void unloadClosesTheOpenScreen()
    {
        Loaded loaded { vcl::LoadPackage(QStringLiteral(SCREEN_PACKAGE)) };
        vcl::callPackageProc(loaded.package, "IniProc");
        QPointer<vcl::TForm> screen(vcl::Application->Forms().value(0));
        QVERIFY(screen);
        vcl::UnloadPackage(loaded.release());
        QVERIFY(!screen);
        QVERIFY(m_area.subWindowList().isEmpty());
    }

    void packageLoadedAgainOpensTheScreenAgain()
    {
        for (int load = 1; load <= 2; ++load) {
            Loaded loaded { vcl::LoadPackage(QStringLiteral(SCREEN_PACKAGE)) };
            ModuleState state(QStringLiteral(SCREEN_PACKAGE));
            QVERIFY(state.isValid());
            // Each load starts from the unit's initialization, whatever the previous load left.
            QVERIFY(!*state.criado);
            vcl::callPackageProc(loaded.package, "IniProc");
            QVERIFY(*state.criado);
            QCOMPARE(vcl::Application->Forms().size(), 1);
            *state.listaCliente = QStringLiteral("'00042'");
            vcl::UnloadPackage(loaded.release());
            QVERIFY(vcl::Application->Forms().isEmpty());
            // The finalization released the selections.
            QVERIFY(state.listaCliente->isEmpty());
        }
    }

    void failedCreationLeavesNoInstance()
    {
        PackageCopy copy(QStringLiteral(SCREEN_PACKAGE), QStringLiteral(FIXTURES "/screen-broken.rcc"));
        QVERIFY(copy.isValid());
        Loaded loaded { vcl::LoadPackage(copy.fileName()) };
        ModuleState state(copy.fileName());
        QVERIFY(state.isValid());
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const auto error = expectThrow<vcl::EReadError>([&] { vcl::callPackageProc(loaded.package, "IniProc"); });
            QVERIFY2(error, "the screen was created from a broken definition");
            // The failure reaches the caller as raised: the reader's own text.
            QVERIFY2(error->contains(QStringLiteral("Tamanho")), qPrintable(*error));
            QVERIFY(!*state.criado);
            QCOMPARE(vcl::Screen->Cursor(), vcl::crDefault);
            QVERIFY(vcl::Application->Forms().isEmpty());
            QVERIFY(m_area.subWindowList().isEmpty());
        }
    }

    void resourceModuleOverridesTheCaption()
    {
        PackageCopy copy(QStringLiteral(SCREEN_PACKAGE), QStringLiteral(FIXTURES "/screen-caption.rcc"));
        QVERIFY(copy.isValid());
        Loaded loaded { vcl::LoadPackage(copy.fileName()) };
        vcl::callPackageProc(loaded.package, "IniProc");
        ModuleState state(copy.fileName());
        QVERIFY(state.isValid());
        QCOMPARE((*state.instance)->Caption(), QStringLiteral("Orçamentos da filial"));
        // Everything else of the definition still came through: the screen is whole.
        QVERIFY((*state.instance)->FindComponent(QStringLiteral("chbCancelado")));
    }

private:
    QMdiArea m_area;
};

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
