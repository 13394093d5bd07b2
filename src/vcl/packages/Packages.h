#pragma once

#include "vcl/kernel/SysUtils.h"
#include "vcl/vcl_export.h"

#include <QList>
#include <QString>
#include <functional>

namespace vcl {

class TForm;

// Runs the body of an exported entry point. Nothing may unwind into a C caller, so an exception
// is kept for the loader that called the entry point, which passes it on unchanged.
VCL_EXPORT void runEntryPoint(const std::function<void()> &body) noexcept;
// Rethrows what the last entry point kept, if anything, and forgets it.
VCL_EXPORT void rethrowEntryPointFailure();

// A package that cannot be loaded, lacks an entry point, or failed while it was loaded or unloaded.
class VCL_EXPORT EPackageError : public Exception
{
public:
    using Exception::Exception;
};

// One unit of a package: its initialization runs when the package is loaded, its finalization when
// it is unloaded. Either may be null.
struct PackageUnit
{
    const char *Name;
    void (*Initialization)();
    void (*Finalization)();
};

// What a package's GetPackageInfoTable returns: its units in initialization order.
struct PackageInfoTable
{
    int UnitCount;
    const PackageUnit *Units;
};

// The shapes of the entry points a package exports under plain names: Initialize, Finalize,
// GetPackageInfoTable, and entries such as IniProc.
using PackageProc = void (*)();
using GetPackageInfoTableProc = const PackageInfoTable *(*)();

// For a package's own Initialize and Finalize. `moduleAddress` is any address inside the package
// (its table, say): it tells which file the package was loaded from.
//
// InitializePackage attaches the module (the list of loaded modules, its resource module) and runs
// the units' initializations in table order. When one fails, the units already initialized are
// finalized in reverse, the module is detached, and the failure passes on.
VCL_EXPORT void InitializePackage(const PackageInfoTable *table, const void *moduleAddress);
// Runs the units' finalizations in reverse order, every one even when an earlier one fails, and
// detaches the module. The first failure passes on.
VCL_EXPORT void FinalizePackage(const PackageInfoTable *table, const void *moduleAddress);

// An entry of the platform's list of loaded modules.
struct ModuleInfo
{
    QString fileName;
    // The resource module found beside it and registered; empty when there is none.
    QString resourceFile;
};
VCL_EXPORT QList<ModuleInfo> loadedModules();

// The folder the platform's libraries were loaded from; packages are installed beside them.
VCL_EXPORT QString libraryDirectory();

class Package;

// Loads a package: dlopen, then its Initialize. A package already loaded is not initialized again;
// it counts one more load. Raises EPackageError naming the file and what went wrong; a package
// whose Initialize failed is neither listed nor initialized afterwards.
VCL_EXPORT Package *LoadPackage(const QString &fileName);
// Closes the package's open forms, runs its Finalize, detaches it and closes the library. No window
// outlives the package's load: its forms are gone before Finalize. The code itself stays mapped, as
// the type registries point into it. A failure of Finalize is raised as EPackageError afterwards.
VCL_EXPORT void UnloadPackage(Package *package);

// The file a package was loaded from.
VCL_EXPORT QString packageFileName(const Package *package);
// An entry point of a loaded package by its exported name; nullptr when it has none.
VCL_EXPORT PackageProc findPackageProc(const Package *package, const char *name);
// Runs a no-argument entry point of the package and passes on what it raised, unchanged.
// Raises EPackageError when the package exports no such entry point.
VCL_EXPORT void callPackageProc(Package *package, const char *name);
// The open forms that belong to the package: those of classes it defines and those created while
// its entry points ran.
VCL_EXPORT QList<TForm *> packageForms(const Package *package);

} // namespace vcl
