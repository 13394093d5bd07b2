#pragma once

#include "vcl/vcl_export.h"

#include <QString>

namespace vcl {

// Makes the program speak Brazilian Portuguese whatever the machine's locale: the default locale
// (dates, month and day names, the calendar), Qt's own texts (dialog buttons, the MDI window
// menu, the command line's help) and the texts of every layer linked into the program, whose
// translations each library carries under ":/i18n". Needs the application object; calling it
// again on the same one does nothing, a new application object gets them anew.
VCL_EXPORT void installTranslations();
// The texts of the libraries loaded since (a package), once the program installed its own.
VCL_EXPORT void installLoadedTranslations();
// One of Qt's own texts as Qt shows it (in `context`, from Qt's translations), for code that
// names or completes what Qt shows; not one of ours, so not in our translations.
VCL_EXPORT QString qtText(const char *context, const char *text);

} // namespace vcl
