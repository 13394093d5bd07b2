#pragma once

#include "vcl/data/SqlText.h"
#include "vcl/kernel/Classes.h"
#include "vcl/kernel/DateUtils.h"
#include "vcl/vcl_export.h"

#include <QAbstractItemModel>
#include <QVariant>

namespace vcl {

class VCL_EXPORT TDataSetEnums
{
    Q_GADGET
public:
    enum TFieldType {
        ftUnknown,
        ftString,
        ftSmallint,
        ftInteger,
        ftWord,
        ftBoolean,
        ftFloat,
        ftCurrency,
        ftBCD,
        ftDate,
        ftTime,
        ftDateTime,
        ftMemo,
        ftWideString,
        ftLargeint,
        ftFixedChar,
    };
    Q_ENUM(TFieldType)
    enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
    Q_ENUM(TParamType)
};
using TFieldType = TDataSetEnums::TFieldType;
using TParamType = TDataSetEnums::TParamType;

// One named parameter of a query. The three writes differ in what they do to the data type.
class VCL_EXPORT TParam : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(vcl::TDataSetEnums::TFieldType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(vcl::TDataSetEnums::TParamType ParamType READ ParamType WRITE SetParamType)
    Q_PROPERTY(QVariant Value READ Value WRITE SetAsVariant STORED false)
public:
    explicit TParam(QObject *parent = nullptr);

    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    // A date type over a number that is no day count is refused (EConvertError).
    void SetDataType(TFieldType type);
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }
    bool Bound() const { return m_bound; }
    void SetBound(bool bound) { m_bound = bound; }
    const QVariant &Value() const { return m_value; }
    bool IsNull() const { return m_value.isNull(); }

    // Text write: the value is the text, the data type becomes text.
    void SetAsString(const QString &value);
    // Value write: a declared data type stays; an undeclared one follows the value. A number
    // under a date type must be a day count of the years 1 to 9999 (EConvertError).
    void SetAsVariant(const QVariant &value);
    // Date write: the value is a day count, the data type becomes date-and-time. A day count
    // outside the years 1 to 9999 is refused (EConvertError).
    void SetAsDateTime(TDateTime value);
    void Clear();

    QString AsString() const;
    TDateTime AsDateTime() const;

private:
    void checkDayCount(TFieldType type, const QVariant &value) const;

    QString m_name;
    TFieldType m_dataType = TDataSetEnums::ftUnknown;
    TParamType m_paramType = TDataSetEnums::ptUnknown;
    QVariant m_value;
    bool m_bound = false;
};

class VCL_EXPORT TParams : public TCollection
{
    Q_OBJECT
public:
    explicit TParams(QObject *parent = nullptr);
    ~TParams() override;

    QObject *AddItem() override { return CreateParam(TDataSetEnums::ftUnknown, QString(), TDataSetEnums::ptUnknown); }
    void Clear() override;
    int Count() const override { return int(m_items.size()); }
    QObject *ItemAt(int index) const override { return m_items.value(index); }

    TParam *Items(int index) const { return m_items.value(index); }
    TParam *CreateParam(TFieldType type, const QString &name, TParamType paramType);
    TParam *FindParam(const QString &name) const;
    // Raises EDatabaseError naming the parameter when the list does not hold it.
    TParam *ParamByName(const QString &name) const;
    // Declares the parameters the text uses, read in `dialect`, keeping those already declared
    // with their settings.
    void ParseSQL(const QString &sql, const SqlDialect &dialect = {});

private:
    QList<TParam *> m_items;
};

class TDataSet;

// A column of a data set, read as text. Display settings say how a list of rows shows it.
class VCL_EXPORT TField : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
public:
    explicit TField(QObject *owner = nullptr);

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name) { m_fieldName = name; }
    // The heading shown for the column: the label, or the field name when none is set.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Width in characters: the one set, or the size.
    int DisplayWidth() const { return m_displayWidth > 0 ? m_displayWidth : m_size; }
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }

    // The data set whose columns this field reads; set by the data set that adopts it.
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }

    QVariant Value() const;
    QString AsString() const { return Value().toString(); }
    bool IsNull() const { return Value().isNull(); }

protected:
    // The default size of a text field without one of its own.
    static constexpr int DefaultSize = 20;

private:
    QString m_fieldName;
    QString m_displayLabel;
    int m_displayWidth = 0;
    int m_size = DefaultSize;
    bool m_visible = true;
    bool m_required = false;
    TDataSet *m_dataSet = nullptr;
};

// Rows with a current row. Concrete data sets supply the rows; fields read the current one.
class VCL_EXPORT TDataSet : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
public:
    explicit TDataSet(QObject *owner = nullptr);

    bool Active() const { return m_active; }
    void SetActive(bool active);
    void Open();
    void Close();
    virtual bool IsEmpty() const = 0;
    // The current row: 0-based, -1 when there is none.
    int RecNo() const { return m_recNo; }
    virtual void SetRecNo(int row);
    void First();
    void Next();
    bool Eof() const;

    QList<TField *> Fields() const { return m_fields; }
    TField *FindField(const QString &name) const;
    // Raises EDatabaseError naming the field when there is none; names compare case-insensitively.
    TField *FieldByName(const QString &name) const;
    void AddField(TField *field);
    void RemoveField(TField *field);

    // The rows as a model whose columns are the visible fields, fetched as they are shown.
    virtual QAbstractItemModel *Model() = 0;
    // Value of `column` (a column name) in the current row.
    virtual QVariant CurrentValue(const QString &column) const = 0;

Q_SIGNALS:
    void activeChanged(bool active);

protected:
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;
    virtual int RowCountFetched() const = 0;
    // Fetches more rows when the cursor nears the end; returns false when no more exist.
    virtual bool FetchMore() = 0;

private:
    QList<TField *> m_fields;
    bool m_active = false;
    int m_recNo = -1;
};

// Presents a data set to the controls and dialogs that list its rows.
class VCL_EXPORT TDataSource : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(vcl::TDataSet *DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool Enabled MEMBER m_enabled)
public:
    explicit TDataSource(QObject *owner = nullptr);
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet) { m_dataSet = dataSet; }

private:
    QPointer<TDataSet> m_dataSet;
    bool m_enabled = true;
};

} // namespace vcl
