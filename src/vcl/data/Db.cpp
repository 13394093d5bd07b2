/*
 * Holds query parameters, the fields of a data set and the cursor that moves over its rows.
 * TParams matches its parameters to the names found in an SQL text, and each TParam keeps a value
 * beside a data type, checking day counts before either changes. TDataSet keeps the current row
 * and asks the concrete class to open, fetch and close; a TField has no data of its own and reads
 * the current row through the data set that adopted it.
 */
#include "vcl/data/Db.h"

#include "vcl/kernel/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>

namespace vcl {

namespace {

// The data type a value implies when the parameter has none declared.
TFieldType typeOfValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return TDataSetEnums::ftString;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TDataSetEnums::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TDataSetEnums::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return TDataSetEnums::ftFloat;
    case QMetaType::Bool:
        return TDataSetEnums::ftBoolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TDataSetEnums::ftDateTime;
    case QMetaType::QTime:
        return TDataSetEnums::ftTime;
    default:
        return TDataSetEnums::ftUnknown;
    }
}

// Drivers bind a null QString as SQL NULL; a written text must reach the query as a text.
QVariant nonNullText(const QString &text)
{
    return QVariant(text.isNull() ? QString(QLatin1StringView("")) : text);
}

bool isDateType(TFieldType type)
{
    return type == TDataSetEnums::ftDate || type == TDataSetEnums::ftDateTime || type == TDataSetEnums::ftTime;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- TParam ------------------------------------------------------------------------------------

TParam::TParam(QObject *parent)
    : QObject(parent)
{
}

// A number under a date type is a day count; one no calendar date has is refused before it is
// stored, so that a definition naming it fails where it says so.
void TParam::checkDayCount(TFieldType type, const QVariant &value) const
{
    if (!isDateType(type) || !isNumber(value))
        return;
    try {
        CheckDateTime(value.toDouble());
    } catch (const EConvertError &e) {
        throw EConvertError(tr("Parameter '%1': %2").arg(m_name, e.Message()));
    }
}

void TParam::SetDataType(TFieldType type)
{
    // Checked against the value already stored and before the assignment, so a refusal leaves both
    // type and value as they were.
    checkDayCount(type, m_value);
    m_dataType = type;
}

void TParam::SetAsString(const QString &value)
{
    m_value = nonNullText(value);
    m_dataType = TDataSetEnums::ftString;
    m_bound = true;
}

void TParam::SetAsVariant(const QVariant &value)
{
    // Checks under the type the parameter will end up with. A plain 45000 with no declared type
    // becomes a float and passes unchecked; under a declared ftDate it must be a valid day count.
    checkDayCount(m_dataType == TDataSetEnums::ftUnknown ? typeOfValue(value) : m_dataType, value);
    if (value.metaType().id() == QMetaType::QString)
        m_value = nonNullText(value.toString());
    else
        m_value = value;
    // A null value with no type of its own gives ftUnknown, so the parameter stays undeclared and
    // the next value can still set the type.
    if (m_dataType == TDataSetEnums::ftUnknown)
        m_dataType = typeOfValue(value);
    m_bound = true;
}

void TParam::SetAsDateTime(TDateTime value)
{
    checkDayCount(TDataSetEnums::ftDateTime, QVariant(value));
    m_value = QVariant(double(value));
    m_dataType = TDataSetEnums::ftDateTime;
    m_bound = true;
}

void TParam::Clear()
{
    // Only the value goes; the data type and the bound flag stay.
    m_value = QVariant();
}

QString TParam::AsString() const
{
    if (m_value.isNull())
        return QString();
    // A day count under a date type reads as dd/mm/yyyy without its time: 45000.5 gives
    // 15/03/2023. Under ftTime it falls through and reads as the plain number.
    if ((m_dataType == TDataSetEnums::ftDateTime || m_dataType == TDataSetEnums::ftDate)
        && m_value.metaType().id() == QMetaType::Double)
        return DateToStr(m_value.toDouble());
    return m_value.toString();
}

// Text that is not a dd/mm/yyyy date, and a null value, both read as 0, the same as 30/12/1899. A
// caller that must tell them apart has to ask IsNull() first.
TDateTime TParam::AsDateTime() const
{
    switch (m_value.metaType().id()) {
    case QMetaType::QString:
        return StrToDate(m_value.toString()).value_or(0.0);
    case QMetaType::QDate:
        return QDateToDateTime(m_value.toDate()).value_or(0.0);
    case QMetaType::QDateTime:
        return QDateTimeToDateTime(m_value.toDateTime()).value_or(0.0);
    default:
        return m_value.toDouble();
    }
}

// --- TParams -----------------------------------------------------------------------------------

TParams::TParams(QObject *parent)
    : TCollection(parent)
{
}

TParams::~TParams()
{
    Clear();
}

void TParams::Clear()
{
    // The list is emptied before its items are deleted, so it never holds a pointer to a deleted
    // parameter.
    const QList<TParam *> items = std::exchange(m_items, {});
    qDeleteAll(items);
}

TParam *TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    auto *param = new TParam(this);
    param->SetName(name);
    param->SetDataType(type);
    param->SetParamType(paramType);
    m_items.append(param);
    return param;
}

// CreateParam() does not look for duplicates; when two names differ only in case, the first one
// added is found.
TParam *TParams::FindParam(const QString &name) const
{
    for (TParam *param : m_items) {
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    }
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    if (TParam *param = FindParam(name))
        return param;
    throw EDatabaseError(tr("Parameter '%1' not found.").arg(name));
}

void TParams::ParseSQL(const QString &sql, const SqlDialect &dialect)
{
    // Collects the parameters in the order of their first use. With b and c declared and a text
    // using a, b, A, the result is a new a and the old b; the second A is skipped and c is
    // deleted.
    QList<TParam *> kept;
    for (const SqlParamRef &ref : SqlParamScanner::scan(sql, dialect)) {
        bool seen = false;
        for (TParam *p : std::as_const(kept))
            seen = seen || p->Name().compare(ref.name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        TParam *param = FindParam(ref.name);
        if (param) {
            // Taken out of m_items as it is kept, so what remains there at the end is exactly what
            // the text does not use.
            m_items.removeOne(param);
        } else {
            param = new TParam(this);
            param->SetName(ref.name);
        }
        kept.append(param);
    }
    // Declarations the text no longer uses go; the others keep type, direction and value.
    const QList<TParam *> unused = std::exchange(m_items, kept);
    qDeleteAll(unused);
}

// --- TField ------------------------------------------------------------------------------------

TField::TField(QObject *owner)
    : TComponent(owner)
{
}

QVariant TField::Value() const
{
    // A field that no data set has adopted reads as null.
    return m_dataSet ? m_dataSet->CurrentValue(m_fieldName) : QVariant();
}

// --- TDataSet ----------------------------------------------------------------------------------

TDataSet::TDataSet(QObject *owner)
    : TComponent(owner)
{
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (m_active)
        return;
    // If DoOpen() throws, the data set is still closed. m_active must be set before First(),
    // because SetRecNo() gives no row while inactive. Listeners hear of the opening last, with the
    // cursor already placed.
    DoOpen();
    m_active = true;
    m_recNo = -1;
    First();
    Q_EMIT activeChanged(true);
}

void TDataSet::Close()
{
    if (!m_active)
        return;
    // Marked closed before DoClose() releases the rows, so Eof() already holds while they go.
    m_active = false;
    m_recNo = -1;
    DoClose();
    Q_EMIT activeChanged(false);
}

// A row past the last fetched one fetches more first; past the last row there is no current
// row and Eof holds.
void TDataSet::SetRecNo(int row)
{
    if (!m_active || row < 0) {
        m_recNo = -1;
        return;
    }
    // Fetches until the row is in or the source runs dry. If row 120 is asked for and only 90
    // exist, the cursor stops at 90, one past the last row, and Eof() holds; with no rows at all
    // it is -1.
    while (row >= RowCountFetched() && FetchMore()) { }
    const int fetched = RowCountFetched();
    m_recNo = fetched == 0 ? -1 : std::min(row, fetched);
}

void TDataSet::First()
{
    SetRecNo(0);
}

void TDataSet::Next()
{
    // Once past the last row the cursor stays there, however often this is called.
    if (!Eof())
        SetRecNo(m_recNo + 1);
}

bool TDataSet::Eof() const
{
    return !m_active || m_recNo < 0 || m_recNo >= RowCountFetched();
}

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return field;
    // A data set without a name is reported under its parent's name, so the message still says
    // where to look.
    const QString owner = objectName().isEmpty() && parent() ? parent()->objectName() : objectName();
    if (owner.isEmpty())
        throw EDatabaseError(tr("Field '%1' not found.").arg(name));
    throw EDatabaseError(tr("%1: field '%2' not found.").arg(owner, name));
}

void TDataSet::AddField(TField *field)
{
    if (!field || m_fields.contains(field))
        return;
    m_fields.append(field);
    field->SetDataSet(this);
    // A field may be deleted before the data set. By the time destroyed is emitted it is no longer
    // a TField, so only its address is used, to drop it from the list.
    connect(field, &QObject::destroyed, this, [this, field] { m_fields.removeAll(field); });
}

void TDataSet::RemoveField(TField *field)
{
    if (!field || !m_fields.removeAll(field))
        return;
    // Without this the old connection would outlive the removal, and adding the field again would
    // stack a second one on it.
    disconnect(field, &QObject::destroyed, this, nullptr);
    // Another data set may have adopted the field since; its pointer is then left alone.
    if (field->DataSet() == this)
        field->SetDataSet(nullptr);
}

// --- TDataSource -------------------------------------------------------------------------------

TDataSource::TDataSource(QObject *owner)
    : TComponent(owner)
{
}

} // namespace vcl
