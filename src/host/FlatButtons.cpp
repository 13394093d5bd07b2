/*
 * Provides a flat speed button and a search button that opens its data set, lets the user pick a
 * row from a list and makes that row the current one.
 */
#include "FlatButtons.h"

#include "Dialogs.h"
#include "SysUtils.h"
#include "Utils.h"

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

void TBtnPesquisa::Pesquisar()
{
    vcl::TDataSet *dataSet = m_dataSource ? m_dataSource->DataSet() : nullptr;
    if (!dataSet)
        throw vcl::Exception(tr("%1: there is no data set to search.").arg(objectName()));
    dataSet->Open();
    // MensErro aborts by exception here, so no list is shown for an empty data set.
    if (dataSet->IsEmpty())
        MensErro(m_emptyError, true);
    vcl::PickRequest request;
    request.title = m_title;
    request.model = dataSet->Model();
    // Counts visible fields alone, as the model does: with the second of three fields hidden, the
    // columns are 0 and 1.
    int column = 0;
    for (vcl::TField *field : dataSet->Fields()) {
        if (field->Visible()) {
            request.columns << column;
            request.headings << field->DisplayLabel();
            request.widths << field->DisplayWidth();
            ++column;
        }
    }
    if (dataSet->RecNo() >= 0)
        request.preselected << dataSet->RecNo();
    QList<int> rows;
    if (!vcl::DialogService::instance().pickRows(request, rows) || rows.isEmpty())
        return;
    dataSet->SetRecNo(rows.first());
    if (OnAfterPesq)
        OnAfterPesq(this);
}

} // namespace host
