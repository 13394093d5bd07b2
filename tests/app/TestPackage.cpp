// A package for the loader's tests: two units that note their initialization and finalization
// in the test program's log, a form of its own with a compiled-in definition, and entry points
// that open forms or fail.
#include "vcl/kernel/SysUtils.h"
#include "vcl/packages/Packages.h"
#include "vcl/widgets/Forms.h"

#include <QPointer>
#include <dlfcn.h>
#include <iterator>

#define TESTPKG_EXPORT __attribute__((visibility("default")))

class TfrmApoio : public vcl::TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", ":/apptest/TestForm.dfm")
public:
    using vcl::TForm::TForm;
};

namespace {

QPointer<TfrmApoio> frmApoio;

// The test program exports the log; unit code must not keep anything that outlives the package.
void note(const char *entry)
{
    using Log = void (*)(const char *);
    if (auto log = reinterpret_cast<Log>(dlsym(RTLD_DEFAULT, "apptest_log")))
        log(entry);
}

void failIfAsked(const char *unit)
{
    if (qEnvironmentVariable("APPTEST_FAIL_UNIT") == QLatin1String(unit))
        throw vcl::Exception(QStringLiteral("%1 refused to start").arg(QLatin1String(unit)));
}

void unitAInit()
{
    note("init:UnitA");
    failIfAsked("UnitA");
}
void unitAFini()
{
    note("fini:UnitA");
}
void unitBInit()
{
    note("init:UnitB");
    failIfAsked("UnitB");
}
void unitBFini()
{
    note("fini:UnitB");
    if (qEnvironmentVariableIsSet("APPTEST_FAIL_FINI"))
        throw vcl::Exception(QStringLiteral("UnitB could not let go"));
}

const vcl::PackageUnit units[] = {
    { "UnitA", &unitAInit, &unitAFini },
    { "UnitB", &unitBInit, &unitBFini },
};
const vcl::PackageInfoTable packageInfo = { int(std::size(units)), units };

} // namespace

extern "C" {

TESTPKG_EXPORT const vcl::PackageInfoTable *GetPackageInfoTable()
{
    return &packageInfo;
}

TESTPKG_EXPORT void Initialize()
{
    vcl::runEntryPoint([] { vcl::InitializePackage(&packageInfo, &packageInfo); });
}

TESTPKG_EXPORT void Finalize()
{
    vcl::runEntryPoint([] { vcl::FinalizePackage(&packageInfo, &packageInfo); });
}

#ifndef APPTEST_WITHOUT_INIPROC
TESTPKG_EXPORT void IniProc()
{
    vcl::runEntryPoint([] {
        if (qEnvironmentVariableIsSet("APPTEST_FAIL_INIPROC"))
            throw vcl::EReadError(QStringLiteral("TestForm.dfm(3): unknown property 'Bogus'"));
        if (!frmApoio) {
            TfrmApoio *created = nullptr;
            vcl::Application->CreateForm(created);
            frmApoio = created;
        }
        frmApoio->Show();
    });
}
#endif

// A form of the platform's own class, which only the loader's record ties to this package; it
// refuses to close, as a form asking "save changes?" might.
TESTPKG_EXPORT void AbreTeimoso()
{
    vcl::runEntryPoint([] {
        vcl::TForm *form = nullptr;
        vcl::Application->CreateForm(form);
        form->SetCaption(QStringLiteral("Teimoso"));
        form->OnClose = [](QObject *, vcl::TCloseAction &action) { action = vcl::TFormEnums::caNone; };
        form->Show();
    });
}

TESTPKG_EXPORT void Falha()
{
    vcl::runEntryPoint([] { throw vcl::EDatabaseError(QStringLiteral("connection lost")); });
}

} // extern "C"

#include "TestPackage.moc"
