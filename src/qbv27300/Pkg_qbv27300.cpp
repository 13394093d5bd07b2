// The package's load and unload entry points, which the platform's package loader calls by these
// plain names, and its unit table. The screen unit comes last.
#include "qbv27300/Cli_qbv27300.h"
#include "qbv27300/qbv27300_export.h"
#include "vcl/packages/Packages.h"

#include <iterator>

namespace {

const vcl::PackageUnit units[] = {
    { "Cli_qbv27300", &Cli_qbv27300_Initialization, &Cli_qbv27300_Finalization },
};

const vcl::PackageInfoTable packageInfo = { int(std::size(units)), units };

} // namespace

extern "C" {

QBV27300_EXPORT const vcl::PackageInfoTable *GetPackageInfoTable()
{
    return &packageInfo;
}

QBV27300_EXPORT void Initialize()
{
    vcl::runEntryPoint([] { vcl::InitializePackage(&packageInfo, &packageInfo); });
}

QBV27300_EXPORT void Finalize()
{
    vcl::runEntryPoint([] { vcl::FinalizePackage(&packageInfo, &packageInfo); });
}

} // extern "C"
