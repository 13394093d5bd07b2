/*
 * Lets the user pick rows of a data source and returns the choice as a text of keys. The longer
 * overload opens the data set, builds a list over it, runs the dialog, then reads keys and names
 * back from that same list by row number. The shorter one forwards to it without names. SplitKeys
 * turns the incoming text into the keys that open marked.
 */
#include "host/dialogs/PesquisaLista.h"

#include <QCoreApplication>

#include "host/db/ADOIBQuery.h"
#include "host/dialogs/SelectionList.h"
#include "vcl/data/SelectionText.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/dialogs/ModelPickList.h"
#include "vcl/kernel/SysUtils.h"

#include <memory>

namespace host {

QStringList SplitKeys(const QString &selection)
{
    if (std::optional<QStringList> keys = vcl::ParseKeys(selection))
        return *keys;
    // Typed by hand: keys separated by commas, without quotes.
    QStringList keys;
    for (const QString &part : selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only parts without a single character; the trim catches the blank
        // ones, so `001, ,017` gives 001 and 017.
        if (const QString key = part.trimmed(); !key.isEmpty())
            keys << key;
    }
    return keys;
}

bool PesquisaLista(
    vcl::TDataSource *source, const QString &keyField, const QString &title, bool option, QString &selection)
{
    // The empty name field passed below leaves nameColumn at -1, so nothing is added to this list.
    QStringList names;
    return PesquisaLista(source, keyField, title, option, selection, QString(), names);
}

bool PesquisaLista(vcl::TDataSource *source, const QString &keyField, const QString &title, bool option,
    QString &selection, const QString &nameField, QStringList &names)
{
    Q_UNUSED(option);
    vcl::TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet)
        throw vcl::Exception(QCoreApplication::translate("host::PesquisaLista", "Search \"%1\": no data set to list.").arg(title));
    dataSet->Open();

    vcl::PickRequest request;
    request.title = title;
    request.multiSelect = true;
    request.preselectedKeys = SplitKeys(selection);
    std::unique_ptr<vcl::PickList> list;
    if (auto *rows = qobject_cast<TADOIBDataSet *>(dataSet)) {
        list = std::make_unique<SelectionList>(rows, keyField);
    } else {
        // Another kind of data set: its model shows the visible fields, the key among them.
        int keyColumn = -1;
        QStringList headings;
        QList<int> columns, widths;
        for (vcl::TField *field : dataSet->Fields()) {
            if (!field->Visible())
                continue;
            // Hidden fields take no column number: with A shown, B hidden and C shown, C is column
            // 1. keyColumn therefore counts shown columns, not positions in Fields().
            if (field->FieldName().compare(keyField, Qt::CaseInsensitive) == 0)
                keyColumn = int(columns.size());
            columns << int(columns.size());
            headings << field->DisplayLabel();
            widths << field->DisplayWidth();
        }
        if (keyColumn < 0)
            throw vcl::EDatabaseError(
                QCoreApplication::translate("host::PesquisaLista", "Search \"%1\": the field '%2' is not a column of the list.").arg(title, keyField));
        list = std::make_unique<vcl::ModelPickList>(dataSet->Model(), columns, headings, widths, keyColumn);
    }
    // The request holds a plain pointer; `list` keeps ownership and has to outlive both the dialog
    // and the reading of keys below.
    request.list = list.get();
    // Both lists show the visible fields in order.
    int nameColumn = -1;
    if (!nameField.isEmpty()) {
        int column = 0;
        for (vcl::TField *field : dataSet->Fields()) {
            if (!field->Visible())
                continue;
            if (field->FieldName().compare(nameField, Qt::CaseInsensitive) == 0)
                nameColumn = column;
            ++column;
        }
    }

    QList<int> rows;
    // Cancel leaves before anything is written, so `selection` and `names` both keep what the
    // caller passed.
    if (!vcl::DialogService::instance().pickRows(request, rows))
        return false;
    QStringList keys;
    names.clear();
    for (int row : rows) {
        keys << list->Key(row);
        if (nameColumn >= 0)
            names << list->index(row, nameColumn).data().toString().trimmed();
    }
    selection = vcl::JoinKeys(keys);
    return true;
}

} // namespace host
