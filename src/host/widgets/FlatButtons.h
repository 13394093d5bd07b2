#pragma once

#include "host/host_export.h"
#include "vcl/data/Db.h"
#include "vcl/widgets/Buttons.h"

namespace host {

// A flat button with a glyph; it never takes the focus.
class HOST_EXPORT TButtonFlat : public vcl::TSpeedButton
{
    Q_OBJECT
public:
    explicit TButtonFlat(QWidget *parent = nullptr);
};

// A search button: a click opens the rows of DataSource (refusing none with EmptyError), lets the
// user pick one in a dialog titled Title, starting on the row of the code in Associate, and
// raises OnAfterPesq with the data set on the row picked. It never takes the focus.
class HOST_EXPORT TBtnPesquisa : public vcl::TSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(QWidget *Associate READ Associate WRITE SetAssociate)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(vcl::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString EmptyError READ EmptyError WRITE SetEmptyError)
public:
    explicit TBtnPesquisa(QWidget *parent = nullptr);

    QWidget *Associate() const { return m_associate; }
    void SetAssociate(QWidget *edit) { m_associate = edit; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    vcl::TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(vcl::TDataSource *source) { m_dataSource = source; }
    QString EmptyError() const { return m_emptyError; }
    void SetEmptyError(const QString &text) { m_emptyError = text; }

    // What a click does: open, pick, and raise OnAfterPesq when a row was picked.
    void Pesquisar();

    vcl::TNotifyEvent OnAfterPesq;

private:
    int associatedRow(vcl::TDataSet *dataSet) const;

    QPointer<QWidget> m_associate;
    QPointer<vcl::TDataSource> m_dataSource;
    QString m_title;
    QString m_emptyError;
};

} // namespace host
