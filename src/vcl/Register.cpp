#include "vcl/Register.h"

#include "vcl/data/Db.h"
#include "vcl/kernel/Classes.h"
#include "vcl/streaming/UnsupportedProperties.h"
#include "vcl/widgets/Buttons.h"
#include "vcl/widgets/ExtCtrls.h"
#include "vcl/widgets/Forms.h"
#include "vcl/widgets/Mask.h"
#include "vcl/widgets/Menus.h"
#include "vcl/widgets/StdCtrls.h"

namespace vcl {

namespace {

template <class T> void addFocusEvents(ClassRegistry &registry)
{
    registry.addEvent<T>("OnEnter", &TControl::OnEnter);
    registry.addEvent<T>("OnExit", &TControl::OnExit);
    registry.addEvent<T>("OnKeyDown", &TControl::OnKeyDown);
}

} // namespace

// Every class a stored definition may name, with the events a definition may bind.
void registerClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerGraphicsIdents();

    ClassRegistry &registry = ClassRegistry::instance();

    registry.addClass<TLabel>();
    registry.addEvent<TLabel>("OnClick", &TLabel::OnClick);

    // The edits' events belong to their common base; its descendants find them there.
    addFocusEvents<TCustomEdit>(registry);
    registry.addEvent<TCustomEdit>("OnChange", &TCustomEdit::OnChange);
    registry.addEvent<TCustomEdit>("OnClick", &TCustomEdit::OnClick);
    registry.addClass<TEdit>();
    registry.addClass<TMaskEdit>();

    registry.addClass<TGroupBox>();

    registry.addClass<TCheckBox>();
    addFocusEvents<TCheckBox>(registry);
    registry.addEvent<TCheckBox>("OnClick", &TCheckBox::OnClick);

    registry.addClass<TRadioButton>();
    addFocusEvents<TRadioButton>(registry);
    registry.addEvent<TRadioButton>("OnClick", &TRadioButton::OnClick);

    registry.addClass<TComboBox>();
    addFocusEvents<TComboBox>(registry);
    registry.addEvent<TComboBox>("OnChange", &TComboBox::OnChange);
    registry.addEvent<TComboBox>("OnClick", &TComboBox::OnClick);

    registry.addClass<TButton>();
    addFocusEvents<TButton>(registry);
    registry.addEvent<TButton>("OnClick", &TButton::OnClick);

    registry.addClass<TBevel>();
    registry.addClass<TPanel>();
    registry.addClass<TImage>();

    registry.addClass<TSpeedButton>();
    registry.addEvent<TSpeedButton>("OnClick", &TSpeedButton::OnClick);

    registry.addClass<TPopupMenu>();
    registry.addEvent<TPopupMenu>("OnPopup", &TPopupMenu::OnPopup);
    registry.addClass<TMenuItem>();
    registry.addEvent<TMenuItem>("OnClick", &TMenuItem::OnClick);

    registry.addClass<TParam>();
    registry.addClass<TField>();
    registry.addClass<TDataSource>();

    // Forms are created by their own classes, never by name: only their events are listed.
    registry.addEvent<TForm>("OnCreate", &TForm::OnCreate);
    registry.addEvent<TForm>("OnShow", &TForm::OnShow);
    registry.addEvent<TForm>("OnClose", &TForm::OnClose);
    registry.addEvent<TDataModule>("OnCreate", &TDataModule::OnCreate);
    registerCursorIdents();

    // Published because definitions store them, but not acted on: a definition may give each its
    // default only. The design-time records (a form's PixelsPerInch, TextHeight, OldCreateOrder, a
    // component's Left and Top) and ParentCtl3D, which the module's definition sets, stay accepted.
    addUnsupportedProperty<TEdit>("AutoSelect", true);
    addUnsupportedProperty<TEdit>("Ctl3D", true);
    addUnsupportedProperty<TMaskEdit>("AutoSelect", true);
    addUnsupportedProperty<TMaskEdit>("Ctl3D", true);
    addUnsupportedProperty<TComboBox>("Sorted", false);
    addUnsupportedProperty<TComboBox>("ItemHeight", 13);
    addUnsupportedProperty<TButton>("Cancel", false);
    addUnsupportedProperty<TButton>("ModalResult", 0);
    addUnsupportedProperty<TSpeedButton>("Spacing", 4);
    addUnsupportedProperty<TSpeedButton>("Margin", -1);
    addUnsupportedProperty<TPopupMenu>("AutoPopup", true);
    addUnsupportedProperty<TDataSource>("Enabled", true);
    addUnsupportedProperty<TForm>("KeyPreview", false);
}

} // namespace vcl
