/*
 * Makes the host layer's classes known to the reader of stored definitions, on top of those of the
 * vcl and report layers. Classes and events go into one shared registry; properties that are
 * accepted but have no effect are declared afterwards, with the value they may hold.
 */
#include "host/HostRegister.h"

#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/utils/Messages.h"
#include "host/widgets/DateEditPlus.h"
#include "host/widgets/FlatButtons.h"
#include "report/ReportRegister.h"
#include "vcl/Register.h"
#include "vcl/kernel/Classes.h"
#include "vcl/streaming/UnsupportedProperties.h"

namespace host {

void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call made from within one of the registrations below
    // returns at once.
    done = true;
    vcl::registerClasses();
    report::registerClasses();
    vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();

    registry.addClass<TMessages>();
    registry.addClass<TDateEditPlus>();
    registry.addClass<TButtonFlat>();
    registry.addClass<TBtnPesquisa>();
    // The event is registered by the name a definition stores and by the member that Pesquisar
    // calls after a pick.
    registry.addEvent<TBtnPesquisa>("OnAfterPesq", &TBtnPesquisa::OnAfterPesq);

    registry.addClass<TADOConnection>();
    registry.addClass<TIBDatabase>();
    registry.addClass<TIBTransaction>();
    registry.addClass<TADOIBQuery>();
    registry.addClass<TADOIBStringField>();

    // Stored with every query and connection, but not acted on: a definition may give each its
    // default only. ADOLockType and ADOEnableBCD, which the module's definition sets, stay accepted.
    vcl::addUnsupportedProperty<TADOConnection>("LoginPrompt", false);
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOCursorLocation", QVariant::fromValue(TADOEnums::clUseClient));
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOCursorType", QVariant::fromValue(TADOEnums::ctKeyset));
    // The last argument is the accepted value: a definition may store 1 here, but not another
    // size.
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOCacheSize", 1);
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOMarshalOptions", QVariant::fromValue(TADOEnums::moMarshalAll));
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOExecuteOptions", QVariant::fromValue(TADOEnums::TExecuteOptions()));
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOFiltered", false);
    vcl::addUnsupportedProperty<TADOIBQuery>("ADOPrepared", false);
    vcl::addUnsupportedProperty<TADOIBQuery>("CachedUpdates", false);
    vcl::addUnsupportedProperty<TADOIBQuery>("AutoCalcFields", true);
    vcl::addUnsupportedProperty<TADOIBQuery>("ObjectView", false);
    // A check that is not enforced must not be read as if it were.
    vcl::addUnsupportedProperty<TCheckConstraint>("CustomConstraint", QString());
    vcl::addUnsupportedProperty<TCheckConstraint>("ErrorMessage", QString());
    vcl::addUnsupportedProperty<TCheckConstraint>("ImportedConstraint", QString());
    vcl::addUnsupportedProperty<TCheckConstraint>("FromDictionary", true);
}

} // namespace host
