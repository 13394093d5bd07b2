#include "vcl/packages/Packages.h"

#include "vcl/kernel/Translations.h"
#include "vcl/streaming/DefinitionCache.h"
#include "vcl/widgets/Forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <dlfcn.h>
#include <exception>
#include <link.h>
#include <memory>
#include <vector>

namespace vcl {

// What the loader tells an administrator on the console; QT_LOGGING_RULES can silence it.
Q_LOGGING_CATEGORY(lcPackages, "backoffice.packages")

namespace {

// One slot per thread: entry points run on the GUI thread, one at a time.
thread_local std::exception_ptr pendingFailure;

std::exception_ptr takeFailure()
{
    std::exception_ptr failure = pendingFailure;
    pendingFailure = nullptr;
    return failure;
}

// The text of a failure, to pass on with the package's name.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return ExceptionMessage(e);
    } catch (...) {
        return QCoreApplication::translate("vcl::Packages", "unknown error");
    }
}

struct Module
{
    const void *base = nullptr;
    QString fileName;
    QString resourceFile;
    // Where the resource module's files appear: ":<mapRoot>/<its own paths>".
    QString mapRoot;
};

QList<Module> &modules()
{
    static QList<Module> list;
    return list;
}

bool locate(const void *address, Dl_info &info)
{
    return address && dladdr(address, &info) != 0 && info.dli_fname;
}

void attachModule(const void *address)
{
    Dl_info info;
    if (!locate(address, info))
        throw EPackageError(
            QCoreApplication::translate("vcl::Packages", "The package's file cannot be found from its own code."));
    for (const Module &module : std::as_const(modules())) {
        if (module.base == info.dli_fbase)
            return;
    }
    Module module;
    module.base = info.dli_fbase;
    module.fileName = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    const QFileInfo file(module.fileName);
    const QString rcc = file.absolutePath() + QLatin1Char('/') + file.baseName() + QStringLiteral(".rcc");
    if (QFileInfo::exists(rcc)) {
        const QString root = registerResourceModule(rcc);
        if (!root.isEmpty()) {
            module.resourceFile = rcc;
            module.mapRoot = root;
        } else {
            // The package still works from its own resources; the broken file is the customer's to fix.
            qCWarning(lcPackages, "%s: the resource module %s cannot be read; the package's own resources are used",
                qPrintable(module.fileName), qPrintable(rcc));
        }
    }
    modules() << module;
}

void detachModule(const void *base)
{
    for (qsizetype i = 0; i < modules().size(); ++i) {
        const Module &module = modules().at(i);
        if (module.base != base)
            continue;
        if (!module.resourceFile.isEmpty())
            unregisterResourceModule(module.resourceFile, module.mapRoot);
        modules().removeAt(i);
        return;
    }
}

const void *moduleBase(const void *address)
{
    Dl_info info;
    return locate(address, info) ? info.dli_fbase : nullptr;
}

QList<TForm *> openForms()
{
    return Application ? Application->Forms() : QList<TForm *>();
}

} // namespace

void runEntryPoint(const std::function<void()> &body) noexcept
{
    pendingFailure = nullptr;
    try {
        body();
    } catch (...) {
        pendingFailure = std::current_exception();
    }
}

void rethrowEntryPointFailure()
{
    if (std::exception_ptr failure = takeFailure())
        std::rethrow_exception(failure);
}

// --- the package's side --------------------------------------------------------------------------

void InitializePackage(const PackageInfoTable *table, const void *moduleAddress)
{
    attachModule(moduleAddress);
    const int count = table ? table->UnitCount : 0;
    int done = 0;
    try {
        for (; done < count; ++done) {
            if (table->Units[done].Initialization)
                table->Units[done].Initialization();
        }
    } catch (...) {
        // Undo what was initialized, so that the failed load leaves nothing behind.
        while (done-- > 0) {
            try {
                if (table->Units[done].Finalization)
                    table->Units[done].Finalization();
            } catch (...) {
            }
        }
        detachModule(moduleBase(moduleAddress));
        throw;
    }
}

void FinalizePackage(const PackageInfoTable *table, const void *moduleAddress)
{
    std::exception_ptr first;
    for (int i = (table ? table->UnitCount : 0) - 1; i >= 0; --i) {
        try {
            if (table->Units[i].Finalization)
                table->Units[i].Finalization();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    detachModule(moduleBase(moduleAddress));
    if (first)
        std::rethrow_exception(first);
}

QList<ModuleInfo> loadedModules()
{
    QList<ModuleInfo> list;
    for (const Module &module : std::as_const(modules()))
        list << ModuleInfo { module.fileName, module.resourceFile };
    return list;
}

QString libraryDirectory()
{
    Dl_info info;
    if (!locate(reinterpret_cast<const void *>(&libraryDirectory), info))
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// --- the loader ----------------------------------------------------------------------------------

class Package
{
public:
    void *handle = nullptr;
    QString fileName;
    const void *base = nullptr;
    PackageProc initialize = nullptr;
    PackageProc finalize = nullptr;
    int loads = 1;
    // Forms created while the package's entry points ran, whatever their class.
    QList<QPointer<TForm>> created;

    // Runs an entry point, noting the forms it opened; returns what it raised.
    std::exception_ptr run(PackageProc proc)
    {
        const QList<TForm *> before = openForms();
        takeFailure();
        proc();
        std::exception_ptr failure = takeFailure();
        for (TForm *form : openForms()) {
            if (!before.contains(form))
                created << form;
        }
        return failure;
    }

    void closeForms()
    {
        QList<QPointer<TForm>> forms;
        for (TForm *form : packageForms(this))
            forms << form;
        // Closing runs the forms' own close steps, which release them.
        for (const QPointer<TForm> &form : std::as_const(forms)) {
            if (form)
                form->Close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A form that stayed (hidden, minimized, or refusing to close) must still go before its code.
        for (const QPointer<TForm> &form : std::as_const(forms)) {
            if (form)
                delete form->Frame();
        }
        created.clear();
    }
};

namespace {

std::vector<std::unique_ptr<Package>> &packages()
{
    static std::vector<std::unique_ptr<Package>> list;
    return list;
}

// A symbol of the library itself. dlsym also searches the libraries it depends on, and a package
// that requires another must not answer with the other's entry points.
void *ownSymbol(void *handle, const char *name)
{
    void *symbol = dlsym(handle, name);
    link_map *own = nullptr;
    link_map *holder = nullptr;
    Dl_info info;
    if (!symbol || dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0
        || !dladdr1(symbol, &info, reinterpret_cast<void **>(&holder), RTLD_DL_LINKMAP) || holder != own)
        return nullptr;
    return symbol;
}

QString dlerrorText()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QCoreApplication::translate("vcl::Packages", "unknown error");
}

} // namespace

Package *LoadPackage(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        throw EPackageError(QCoreApplication::translate("vcl::Packages", "The package %1 was not found.").arg(path));
    // The code stays mapped after the unload: Qt's type registry and the class registry keep
    // pointers into every library that registered a type, and a later look-up through one of them
    // must not land in unmapped memory. Unloading still finalizes and detaches the package.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        throw EPackageError(QCoreApplication::translate("vcl::Packages", "The package %1 could not be loaded: %2")
                                .arg(path, dlerrorText()));
    for (const std::unique_ptr<Package> &loaded : std::as_const(packages())) {
        if (loaded->handle == handle) {
            // dlopen counted this load too; UnloadPackage closes it once per load.
            ++loaded->loads;
            return loaded.get();
        }
    }
    auto initialize = reinterpret_cast<PackageProc>(ownSymbol(handle, "Initialize"));
    auto finalize = reinterpret_cast<PackageProc>(ownSymbol(handle, "Finalize"));
    void *table = ownSymbol(handle, "GetPackageInfoTable");
    if (!initialize || !finalize || !table) {
        dlclose(handle);
        throw EPackageError(QCoreApplication::translate("vcl::Packages",
            "%1 is not a package: it lacks the entry points Initialize, Finalize and GetPackageInfoTable.")
                                .arg(path));
    }
    // The package's texts, before its code speaks.
    installLoadedTranslations();
    auto package = std::make_unique<Package>();
    package->handle = handle;
    package->fileName = path;
    package->base = moduleBase(reinterpret_cast<const void *>(initialize));
    package->initialize = initialize;
    package->finalize = finalize;
    if (std::exception_ptr failure = package->run(initialize)) {
        const QString text = failureText(failure);
        failure = nullptr;
        package->closeForms();
        detachModule(package->base);
        dlclose(handle);
        throw EPackageError(
            QCoreApplication::translate("vcl::Packages", "The package %1 failed to initialize: %2").arg(path, text));
    }
    Package *loaded = package.get();
    packages().push_back(std::move(package));
    return loaded;
}

void UnloadPackage(Package *package)
{
    auto it = std::find_if(packages().begin(), packages().end(),
        [package](const std::unique_ptr<Package> &loaded) { return loaded.get() == package; });
    if (!package || it == packages().end())
        return;
    if (--package->loads > 0) {
        dlclose(package->handle);
        return;
    }
    const std::unique_ptr<Package> owned = std::move(*it);
    packages().erase(it);
    package->closeForms();
    bool failed = false;
    QString text;
    if (std::exception_ptr failure = package->run(package->finalize)) {
        failed = true;
        text = failureText(failure);
    }
    // A form opened by the finalization itself would otherwise outlive the code.
    package->closeForms();
    detachModule(package->base);
    if (dlclose(package->handle) != 0)
        qCWarning(lcPackages, "%s: %s", qPrintable(package->fileName), qPrintable(dlerrorText()));
    if (failed)
        throw EPackageError(QCoreApplication::translate("vcl::Packages", "The package %1 failed to finalize: %2")
                                .arg(package->fileName, text));
}

QString packageFileName(const Package *package)
{
    return package ? package->fileName : QString();
}

PackageProc findPackageProc(const Package *package, const char *name)
{
    if (!package || !name)
        return nullptr;
    return reinterpret_cast<PackageProc>(ownSymbol(package->handle, name));
}

void callPackageProc(Package *package, const char *name)
{
    PackageProc proc = findPackageProc(package, name);
    if (!proc)
        throw EPackageError(QCoreApplication::translate("vcl::Packages", "The package %1 has no entry point %2.")
                                .arg(packageFileName(package), QString::fromLatin1(name)));
    if (std::exception_ptr failure = package->run(proc))
        std::rethrow_exception(failure);
}

QList<TForm *> packageForms(const Package *package)
{
    QList<TForm *> forms;
    if (!package)
        return forms;
    for (TForm *form : openForms()) {
        if (package->created.contains(form) || moduleBase(form->metaObject()) == package->base)
            forms << form;
    }
    return forms;
}

} // namespace vcl
