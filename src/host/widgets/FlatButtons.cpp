/*
 * Flat buttons, one of which runs a whole search: it opens the data set behind its data source,
 * offers the visible fields in a pick dialog, and puts the data set on the chosen row before it
 * tells its owner. The dialog starts on the row that matches the associated edit, found by walking
 * the data set and then putting its position back.
 */
#include "host/widgets/FlatButtons.h"

#include "host/utils/Utils.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"

#include <QLineEdit>

namespace host {

TButtonFlat::TButtonFlat(QWidget *parent)
    : vcl::TSpeedButton(parent)
{
    SetFlat(true);
}

TBtnPesquisa::TBtnPesquisa(QWidget *parent)
    : vcl::TSpeedButton(parent)
{
    SetFlat(true);
    SetShowHint(true);
    OnClick = [this](QObject *) { Pesquisar(); };
}

namespace {

QString editText(QWidget *edit)
{
    if (!edit)
        return {};
    const QVariant text = edit->metaObject()->indexOfProperty("Text") >= 0 ? edit->property("Text") : QVariant();
    if (text.isValid())
        return text.toString();
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        return line->text();
    return {};
}

} // namespace

// The row whose code (the first field) is the text of the associated edit, read as the branch
// check reads it: "1" finds "0001".
int TBtnPesquisa::associatedRow(vcl::TDataSet *dataSet) const
{
    const QString text = editText(m_associate).trimmed();
    const QList<vcl::TField *> fields = dataSet->Fields();
    if (text.isEmpty() || fields.isEmpty())
        return -1;
    vcl::TField *code = fields.first();
    const int saved = dataSet->RecNo();
    int found = -1;
    // The walk moves the data set's own position, restored below whether or not a row matches, so
    // a cancelled dialog leaves it where it was.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        const QString value = code->AsString().trimmed();
        // Only the typed text is widened: "12" is compared as "0012" with a four-character code,
        // but "0012" does not find "12".
        if (value == text || (value.size() > text.size() && value == Ajusta(text, int(value.size())))) {
            found = dataSet->RecNo();
            break;
        }
    }
    dataSet->SetRecNo(saved);
    return found;
}

void TBtnPesquisa::Pesquisar()
{
    vcl::TDataSet *dataSet = m_dataSource ? m_dataSource->DataSet() : nullptr;
    if (!dataSet)
        throw vcl::Exception(tr("%1: there is no data set to search.").arg(objectName()));
    dataSet->Open();
    if (dataSet->IsEmpty())
        MensErro(m_emptyError, true);
    vcl::PickRequest request;
    request.title = m_title;
    request.model = dataSet->Model();
    // Counts visible fields only: with the second of three hidden, the third is column 1.
    int column = 0;
    for (vcl::TField *field : dataSet->Fields()) {
        if (field->Visible()) {
            request.columns << column;
            request.headings << field->DisplayLabel();
            request.widths << field->DisplayWidth();
            ++column;
        }
    }
    request.current = associatedRow(dataSet);
    // Without a match the dialog starts on the current row, if there is one.
    if (request.current < 0 && dataSet->RecNo() >= 0)
        request.current = dataSet->RecNo();
    QList<int> rows;
    if (!vcl::DialogService::instance().pickRows(request, rows) || rows.isEmpty())
        return;
    dataSet->SetRecNo(rows.first());
    if (dataSet->Eof())
        return;
    if (OnAfterPesq)
        OnAfterPesq(this);
}

} // namespace host
