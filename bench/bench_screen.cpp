// Opening the quote inquiry screen from its definitions, beside the floor: the same screen built
// by hand in C++ (the same classes, parents, geometry, captions, fonts, colours, glyphs decoded
// from the same bytes, masks, tab order, states, hints, handlers and data components), the way a
// generated constructor would build it. Before timing, the two trees are compared and the run
// stops if they differ in anything a user or the code could see.
//
// Two figures per side:
// - first open: the very first open of a fresh process (definitions parsed, glyphs decoded,
//   every lazy set-up of Qt and of the platform paid), the median over a few processes;
// - reopen: later opens in one process, the two sides taking turns, each side's first counted.
//
//   bench_screen [rounds [processes]]     both figures for both sides (default 200 and 7)
//   bench_screen --once reader|floor      one fresh open, its time printed (used by the above)
//   bench_screen --profile reader|floor N N opens of one side, for a profiler
#include "host/HostRegister.h"
#include "qbv27300/Cli_qbv27300.h"
#include "vcl/streaming/Streaming.h"
#include "vcl/widgets/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vcl;
using host::TADOIBQuery;
using host::TADOIBStringField;
using host::TBtnPesquisa;
using host::TButtonFlat;
using host::TDateEditPlus;
using host::TMessages;

namespace {

// The literal data of the definitions that a hand-written constructor would carry as constants:
// glyph bytes and lists of texts, read before any timing starts.
class Literals
{
public:
    // The base definitions are collected first and the screen's own second. A key found in both
    // keeps the later value, because a hash insert replaces what is there.
    Literals()
    {
        for (const char *path : { ":/host/DadosGerRel.dfm", ":/qbv27300/Cli_qbv27300.dfm" })
            collect(loadDfm(QString::fromLatin1(path)));
    }
    // The reference points into m_values, which is filled only by the constructor, so it stays
    // good for as long as the Literals object lives.
    const QByteArray &bytes(const char *key) const { return at(key).bytes; }
    const QStringList &lines(const char *key) const { return at(key).items; }

private:
    // Flattens the tree into keys of node name, dot and property path, such as
    // "sbtPreview.Glyph.Data". Only binary values and lists are kept; buildByHand writes the
    // simple values as constants. The recursion drops the parent's name, so a key does not depend
    // on how deep the node sits.
    void collect(const DfmNode &node)
    {
        for (const DfmProperty &p : node.properties) {
            if (p.value.kind == DfmValue::Kind::Binary || p.value.kind == DfmValue::Kind::List)
                m_values.insert(node.name + QLatin1Char('.') + p.path, p.value);
        }
        for (const DfmNode &child : node.children)
            collect(child);
    }
    // A missing key ends the process with code 2 instead of giving an empty value. In a child
    // started by firstOpens that code counts as a failed open, so no time is taken from an
    // incomplete screen.
    const DfmValue &at(const char *key) const
    {
        const auto it = m_values.constFind(QString::fromLatin1(key));
        if (it == m_values.cend()) {
            std::fprintf(stderr, "no literal %s in the definitions\n", key);
            std::exit(2);
        }
        return *it;
    }
    QHash<QString, DfmValue> m_values;
};

// The screen class with its definitions left unread: the floor fills it by hand and then runs
// the same binding, Tab chain and creation step as the reader's path.
class HandBuiltScreen : public TfrmConsOrca
{
public:
    // Call it once, after buildByHand has created and named the components and assigned OnCreate.
    // The creation handler comes last so that it runs on bound components and a finished Tab
    // chain.
    void finish()
    {
        bindComponents();
        updateTabChain();
        if (OnCreate)
            OnCreate(this);
    }
};

// The parent and the form are separate arguments because they can differ: a field is built under
// its query and a control under its panel, yet each is inserted in the form, whose component list
// describe() walks.
template <class T, class P> T *component(HandBuiltScreen *form, P *parent, const char *name)
{
    auto *c = new T(parent);
    c->setObjectName(QLatin1String(name));
    form->InsertComponent(c);
    return c;
}

// The coordinates are relative to the parent widget, not to the form. A button at 2,2 in panMenu
// and a group box at 0,27 in the form are therefore measured from different corners.
template <class T> T *control(HandBuiltScreen *form, QWidget *parent, const char *name, int x, int y, int w, int h)
{
    T *c = component<T>(form, parent, name);
    c->setGeometry(x, y, w, h);
    return c;
}

// The style is written even when bold is false. The edits and count labels sit inside group boxes
// that box() makes bold, and this gives them a plain font of their own.
void sansSerif(TControl *c, bool bold)
{
    TFont *f = c->Font();
    f->SetName(QStringLiteral("MS Sans Serif"));
    f->SetHeight(-11);
    f->SetStyle(bold ? TFont::fsBold : TFont::TFontStyles());
    f->SetColor(clWindowText);
}

// The button is square, so one side serves as width and height. It is returned as its own type T,
// which lets the caller attach OnClick, or the further settings of a TBtnPesquisa, to the result.
template <class T>
T *glyphButton(HandBuiltScreen *form, QWidget *parent, const char *name, int x, int y, int side,
    const QByteArray &glyph, const char *hint)
{
    T *b = control<T>(form, parent, name, x, y, side, side);
    b->SetHint(QString::fromUtf8(hint));
    b->Glyph()->SetData(glyph);
    b->SetNumGlyphs(2);
    return b;
}

// Top is fixed at 344 for the four queries and only Left varies, in steps of 32 (8, 40, 72, 104).
// These positions draw nothing; they are set as properties because the definitions' stored state
// is part of the comparison.
TADOIBQuery *query(HandBuiltScreen *form, const char *name, const QStringList &sql, int left)
{
    auto *q = component<TADOIBQuery>(form, form, name);
    q->setProperty("ADOLockType", QStringLiteral("ltReadOnly"));
    q->setProperty("ADOEnableBCD", false);
    q->SQL()->SetStrings(sql);
    q->setProperty("Left", left);
    q->setProperty("Top", 344);
    return q;
}

// A null label or a zero size means the setter is not called and the class default stands.
// NRINSJURCLIE passes 0 and a label, so it gets a display label but no size; CDFILIAL of
// qryVdFilial passes 4 and no label.
TADOIBStringField *field(HandBuiltScreen *form, TADOIBQuery *q, const char *name, const char *fieldName, int size,
    const char *label = nullptr)
{
    auto *f = component<TADOIBStringField>(form, q, name);
    if (label)
        f->SetDisplayLabel(QString::fromUtf8(label));
    f->SetFieldName(QLatin1String(fieldName));
    if (size)
        f->SetSize(size);
    return f;
}

// The source is tied to the inner dataset that Query() returns, not to the wrapper, so the query
// must exist first. The link in the other direction is made later in buildByHand.
TDataSource *dataSource(HandBuiltScreen *form, const char *name, TADOIBQuery *q, int left)
{
    auto *d = component<TDataSource>(form, form, name);
    d->SetDataSet(q->Query());
    d->setProperty("Left", left);
    d->setProperty("Top", 376);
    return d;
}

// The screen the definitions describe, written out by hand.
HandBuiltScreen *buildByHand(const Literals &lit)
{
    auto *form = new HandBuiltScreen;
    HandBuiltScreen *f = form;
    form->setObjectName(QStringLiteral("frmConsOrca"));
    form->SetFormStyle(TFormEnums::fsMDIChild);
    form->SetBorderStyle(TFormEnums::bsSingle);
    form->SetLeft(396);
    form->SetTop(185);
    form->SetCaption(QStringLiteral("Consulta Orçamento"));
    form->SetClientHeight(370);
    form->SetClientWidth(321);
    form->SetColor(clBtnFace);
    sansSerif(form, false);
    form->SetShowHint(true);
    form->setProperty("OldCreateOrder", true);
    // The handlers capture the form pointer by value and are held by the form or its components,
    // so they need the form to outlive them. Assigning OnCreate does not run it; finish() does,
    // once the tree is complete.
    form->OnClose = [form](QObject *s, TCloseAction &a) { form->FormClose(s, a); };
    form->OnCreate = [form](QObject *s) { form->FormCreate(s); };

    // Keep the order of creation from here on. sameTrees compares two ordered lists of lines, so
    // moving a block can stop the run even when each component is still built with the same
    // values.
    auto *panMenu = control<TPanel>(f, form, "panMenu", 0, 0, 321, 27);
    panMenu->SetBevelOuter(TPanel::bvNone);
    panMenu->SetTabOrder(1);
    // The five buttons touch: each is 23 wide, so they start at 2, 25, 48, 71 and 94.
    glyphButton<TButtonFlat>(f, panMenu, "sbtPreview", 2, 2, 23, lit.bytes("sbtPreview.Glyph.Data"), "Visualizar")
        ->OnClick
        = [form](QObject *s) { form->sbtPreviewClick(s); };
    glyphButton<TButtonFlat>(f, panMenu, "sbtPrint", 25, 2, 23, lit.bytes("sbtPrint.Glyph.Data"), "Imprimir")->OnClick
        = [form](QObject *s) { form->sbtPrintClick(s); };
    glyphButton<TButtonFlat>(
        f, panMenu, "sbtSalvarComo", 48, 2, 23, lit.bytes("sbtSalvarComo.Glyph.Data"), "Salvar como")
        ->OnClick
        = [form](QObject *s) { form->sbtSalvarComoClick(s); };
    glyphButton<TButtonFlat>(
        f, panMenu, "sbtReportEdit", 71, 2, 23, lit.bytes("sbtReportEdit.Glyph.Data"), "Editar relatório")
        ->OnClick
        = [form](QObject *s) { form->sbtReportEditClick(s); };
    glyphButton<TButtonFlat>(
        f, panMenu, "sbtConfigImpr", 94, 2, 23, lit.bytes("sbtConfigImpr.Glyph.Data"), "Configurar impressora")
        ->OnClick
        = [form](QObject *s) { form->sbtConfigImprClick(s); };
    auto *lblCodRel = control<TLabel>(f, panMenu, "lblCodRel", 214, 7, 41, 13);
    lblCodRel->SetAutoSize(false);
    lblCodRel->SetCaption(QStringLiteral("QBV273"));
    auto *lblCodTela = control<TLabel>(f, panMenu, "lblCodTela", 262, 7, 53, 13);
    lblCodTela->SetAutoSize(false);
    lblCodTela->SetCaption(QStringLiteral("QBV27300"));

    // The box fills what the menu panel leaves: it starts at 27, the panel's height, and 27 + 343
    // gives the client height of 370. Its tab order is 0 although it is created after the panel,
    // which has 1.
    auto *grbDadosRel = control<TGroupBox>(f, form, "grbDadosRel", 0, 27, 321, 343);
    grbDadosRel->SetTabOrder(0);
    control<TBevel>(f, grbDadosRel, "bvlSeparator", 2, 42, 317, 2)->SetShape(TBevel::bsTopLine);
    auto *panRelat = control<TPanel>(f, grbDadosRel, "panRelat", 2, 12, 317, 28);
    panRelat->SetBevelOuter(TPanel::bvNone);
    panRelat->SetTabOrder(0);
    auto *cbbReportNames = control<TComboBox>(f, panRelat, "cbbReportNames", 4, 3, 250, 21);
    cbbReportNames->SetStyle(TComboBox::csDropDownList);
    cbbReportNames->SetTabOrder(0);

    auto *msgPadrao = component<TMessages>(f, form, "msgPadrao");
    msgPadrao->setProperty("Left", 8);
    msgPadrao->setProperty("Top", 300);
    msgPadrao->Messages()->SetStrings(lit.lines("msgPadrao.Messages.Strings"));
    auto *msgMensagens = component<TMessages>(f, form, "msgMensagens");
    msgMensagens->setProperty("Left", 40);
    msgMensagens->setProperty("Top", 300);
    auto *ppmEditReport = component<TPopupMenu>(f, form, "ppmEditReport");
    ppmEditReport->setProperty("Left", 72);
    ppmEditReport->setProperty("Top", 300);
    auto *rpddPadrao = component<report::TReportDesignerDialog>(f, form, "rpddPadrao");
    rpddPadrao->setProperty("Left", 104);
    rpddPadrao->setProperty("Top", 300);
    rpddPadrao->BeforeGetQueryParams
        = [form](QObject *s, TParams *p, bool &c) { form->rpddPadraoBeforeGetQueryParams(s, p, c); };
    auto *netQRDesign = component<report::TNetConnection>(f, form, "netQRDesign");
    netQRDesign->setProperty("Left", 136);
    netQRDesign->setProperty("Top", 300);

    // The screen's own filters.
    auto *lblFilial = control<TLabel>(f, grbDadosRel, "lblFilial", 6, 51, 30, 13);
    lblFilial->SetAutoSize(false);
    lblFilial->SetCaption(QStringLiteral("Filial"));
    sansSerif(lblFilial, true);
    auto *medCdFilial = control<TMaskEdit>(f, grbDadosRel, "medCdFilial", 40, 48, 40, 21);
    medCdFilial->SetColor(clInfoBk);
    // In this mask ">" turns input to upper case and each "a" allows one optional letter or digit.
    // The four places agree with the maximum length of 4 and with the size given to the CDFILIAL
    // fields.
    medCdFilial->SetEditMask(QStringLiteral(">aaaa;0; "));
    medCdFilial->SetMaxLength(4);
    medCdFilial->setProperty("ParentCtl3D", false);
    medCdFilial->SetTabOrder(1);
    medCdFilial->OnChange = [form](QObject *s) { form->medCdFilialChange(s); };
    medCdFilial->OnExit = [form](QObject *s) { form->medCdFilialExit(s); };
    // The label is created before the edit it points to, so this link has to wait until the edit
    // exists.
    lblFilial->SetFocusControl(medCdFilial);
    // Its data source cannot be set here because dtsFilial is created only after the queries; that
    // link is made near the end of the function.
    auto *btnFilial = glyphButton<TBtnPesquisa>(
        f, grbDadosRel, "btnFilial", 83, 48, 21, lit.bytes("btnFilial.Glyph.Data"), "Pesquisar");
    btnFilial->SetParentShowHint(false);
    btnFilial->SetAssociate(medCdFilial);
    btnFilial->SetTitle(QStringLiteral("Filial"));
    btnFilial->SetEmptyError(QStringLiteral("Não há filial cadastrada."));
    btnFilial->OnAfterPesq = [form](QObject *s) { form->btnFilialAfterPesq(s); };
    auto *edtNmFilial = control<TEdit>(f, grbDadosRel, "edtNmFilial", 107, 48, 208, 21);
    edtNmFilial->SetColor(clBtnFace);
    edtNmFilial->SetEnabled(false);
    edtNmFilial->setProperty("ParentCtl3D", false);
    edtNmFilial->SetTabOrder(8);

    auto box = [&](const char *name, int x, int y, int w, int h, const char *caption, int tabOrder) {
        auto *b = control<TGroupBox>(f, grbDadosRel, name, x, y, w, h);
        // Captions passed as plain char pointers are UTF-8. Reading them as Latin-1 would garble
        // the accents in "Situação" or "Nr. Orçamento" and make the two trees differ.
        b->SetCaption(QString::fromUtf8(caption));
        sansSerif(b, true);
        b->SetTabOrder(tabOrder);
        return b;
    };
    auto label = [&](QWidget *parent, const char *name, int y, const char *caption) {
        auto *l = control<TLabel>(f, parent, name, 6, y, 36, 13);
        // Auto-size goes off before the caption is set, so that the text cannot change the 36 by
        // 13 geometry given above.
        l->SetAutoSize(false);
        l->SetCaption(QString::fromUtf8(caption));
    };

    auto *grbOrcamento = box("grbOrcamento", 6, 70, 154, 79, "Nr. Orçamento", 2);
    label(grbOrcamento, "Label3", 26, "de");
    label(grbOrcamento, "Label4", 51, "até");
    auto *medDeIntervalo = control<TMaskEdit>(f, grbOrcamento, "medDeIntervalo", 45, 23, 100, 21);
    sansSerif(medDeIntervalo, false);
    medDeIntervalo->SetMaxLength(10);
    medDeIntervalo->SetTabOrder(0);
    medDeIntervalo->OnExit = [form](QObject *s) { form->medDeIntervaloExit(s); };
    auto *medAteIntervalo = control<TMaskEdit>(f, grbOrcamento, "medAteIntervalo", 45, 48, 100, 21);
    sansSerif(medAteIntervalo, false);
    medAteIntervalo->SetMaxLength(10);
    medAteIntervalo->SetTabOrder(1);

    auto *grbDtEvento = box("grbDtEvento", 162, 70, 154, 79, "Data do Evento", 3);
    label(grbDtEvento, "Label1", 26, "de");
    label(grbDtEvento, "Label2", 51, "até");
    auto dateEdit = [&](const char *name, int y, int tabOrder, const char *bitmap) {
        auto *d = control<TDateEditPlus>(f, grbDtEvento, name, 36, y, 100, 21);
        d->SetColor(clInfoBk);
        sansSerif(d, false);
        d->SetTabOrder(tabOrder);
        d->SetValidDateColor(clBlue);
        // Both date edits take the list of day names stored under depDeEvento, while each has its
        // own bitmap key. If the definitions ever gave depAteEvento another list, this shared key
        // would have to become an argument like the bitmap.
        d->NomeSemana()->SetStrings(lit.lines("depDeEvento.NomeSemana.Strings"));
        d->ButtonBitmap()->SetData(lit.bytes(bitmap));
        return d;
    };
    dateEdit("depDeEvento", 23, 0, "depDeEvento.ButtonBitmap.Data")->OnExit
        = [form](QObject *s) { form->depDeEventoExit(s); };
    dateEdit("depAteEvento", 48, 1, "depAteEvento.ButtonBitmap.Data")->OnExit
        = [form](QObject *s) { form->depAteEventoExit(s); };

    auto radio = [&](QWidget *parent, const char *name, int y, int w, const char *caption, bool checked, bool bold,
                     int tabOrder) {
        auto *r = control<TRadioButton>(f, parent, name, 6, y, w, 17);
        r->SetCaption(QString::fromUtf8(caption));
        // The button is checked while it has no OnClick yet, since the callers attach the handler
        // to the returned pointer. Building the screen therefore cannot run a click handler.
        if (checked)
            r->SetChecked(true);
        // False does not mean a plain font here: the button's font is left as it is. The Cliente
        // buttons use that, while the Tipo de Evento buttons get a bold font of their own.
        if (bold)
            sansSerif(r, true);
        r->SetTabOrder(tabOrder);
        return r;
    };
    auto searchButton = [&](QWidget *parent, const char *name, const char *glyph) {
        auto *b = glyphButton<TButtonFlat>(f, parent, name, 101, 45, 21, lit.bytes(glyph), "Pesquisar");
        b->SetEnabled(false);
        b->SetParentShowHint(false);
        b->SetShowHint(true);
        return b;
    };
    // What a Lista holds, beside it.
    auto countLabel = [&](QWidget *parent, const char *name) {
        auto *l = control<TLabel>(f, parent, name, 24, 63, 126, 13);
        // The label has no caption at this point, so its 126 by 13 area must not depend on the
        // text.
        l->SetAutoSize(false);
        sansSerif(l, false);
        l->SetParentShowHint(false);
        l->SetShowHint(true);
    };

    auto *grbEvento = box("grbEvento", 7, 149, 154, 79, "Tipo de Evento", 4);
    auto *rbtTTipoEven = radio(grbEvento, "rbtTTipoEven", 21, 67, "Todos", true, true, 0);
    rbtTTipoEven->OnClick = [form](QObject *s) { form->rbtTTipoEvenClick(s); };
    auto *rbtLTipoEven = radio(grbEvento, "rbtLTipoEven", 48, 51, "Lista", false, true, 1);
    // Both radio buttons of this group share the rbtTTipoEvenClick handler, unlike the Cliente
    // group below, where each button has its own.
    rbtLTipoEven->OnClick = [form](QObject *s) { form->rbtTTipoEvenClick(s); };
    rbtLTipoEven->OnKeyDown = [form](QObject *s, quint16 &k, TShiftState sh) { form->rbtLTipoEvenKeyDown(s, k, sh); };
    searchButton(grbEvento, "sbtTipoEven", "sbtTipoEven.Glyph.Data")->OnClick
        = [form](QObject *s) { form->sbtTipoEvenClick(s); };
    countLabel(grbEvento, "lblQtTipoEven");

    auto *grbCliente = box("grbCliente", 162, 149, 154, 79, "Cliente", 5);
    radio(grbCliente, "rbtTCliente", 21, 67, "Todos", true, false, 0)->OnClick
        = [form](QObject *s) { form->rbtTClienteClick(s); };
    auto *rbtLCliente = radio(grbCliente, "rbtLCliente", 48, 60, "Lista", false, false, 1);
    rbtLCliente->OnClick = [form](QObject *s) { form->rbtLClienteClick(s); };
    rbtLCliente->OnKeyDown = [form](QObject *s, quint16 &k, TShiftState sh) { form->rbtLClienteKeyDown(s, k, sh); };
    searchButton(grbCliente, "sbtCliente", "sbtCliente.Glyph.Data")->OnClick
        = [form](QObject *s) { form->sbtClienteClick(s); };
    countLabel(grbCliente, "lblQtCliente");

    auto *grbSituacao = box("grbSituacao", 6, 230, 309, 108, "Situação", 6);
    // The tab order is an argument because it does not follow the order of creation: chbTotalmente
    // is created fourth with 5, and chbProducao seventh with 3.
    auto check = [&](const char *name, int x, int y, int w, const char *caption, int tabOrder) {
        auto *c = control<TCheckBox>(f, grbSituacao, name, x, y, w, 17);
        c->SetCaption(QString::fromUtf8(caption));
        c->SetTabOrder(tabOrder);
        return c;
    };
    check("chbPendente", 6, 18, 117, "Pendente", 0)->SetChecked(true);
    check("chbAprovado", 166, 18, 117, "Aprovado", 1);
    check("chbFechado", 7, 42, 117, "Fechado", 2);
    check("chbTotalmente", 166, 64, 119, "Exec. Totalmente", 5);
    check("chbEncerrado", 7, 88, 86, "Encerrado", 6);
    check("chbCancelado", 166, 88, 93, "Cancelado", 7);
    check("chbProducao", 166, 42, 113, "Exec. Produção", 3);
    check("chbMateriais", 6, 64, 115, "Exec. Materiais", 4);

    auto *qryTipoEvento = query(f, "qryTipoEvento", lit.lines("qryTipoEvento.SQL.Strings"), 8);
    field(f, qryTipoEvento, "qryTipoEventoCDTIPOEVENTO", "CDTIPOEVENTO", 3, "Código");
    field(f, qryTipoEvento, "qryTipoEventoNMTIPOEVENTO", "NMTIPOEVENTO", 30, "Nome");
    auto *qryVdFilial = query(f, "qryVdFilial", lit.lines("qryVdFilial.SQL.Strings"), 40);
    field(f, qryVdFilial, "qryVdFilialCDFILIAL", "CDFILIAL", 4)->SetVisible(false);
    field(f, qryVdFilial, "qryVdFilialNMFILIAL", "NMFILIAL", 30)->SetVisible(false);
    // The parameter is looked up by name only after query() has assigned the SQL text that uses
    // it.
    qryVdFilial->Params()->ParamByName(QStringLiteral("P_CDFILIAL"))->SetDataType(TDataSetEnums::ftString);
    auto *qryFilial = query(f, "qryFilial", lit.lines("qryFilial.SQL.Strings"), 72);
    field(f, qryFilial, "qryFilialCDFILIAL", "CDFILIAL", 4, "Código");
    field(f, qryFilial, "qryFilialNMFILIAL", "NMFILIAL", 30, "Nome")->SetDisplayWidth(50);
    auto *qryCliente = query(f, "qryCliente", lit.lines("qryCliente.SQL.Strings"), 104);
    auto *cdCliente = field(f, qryCliente, "qryClienteCDCLIENTE", "CDCLIENTE", 21);
    cdCliente->SetRequired(true);
    cdCliente->SetVisible(false);
    field(f, qryCliente, "qryClienteIDTPIJURCLIE", "IDTPIJURCLIE", 1)->SetVisible(false);
    field(f, qryCliente, "qryClienteNRINSJURCLIE", "NRINSJURCLIE", 0, "Nr. Inscrição");
    field(f, qryCliente, "qryClienteNMFANTCLIE", "NMFANTCLIE", 50, "Nome");
    field(f, qryCliente, "qryClienteNMRAZSOCCLIE", "NMRAZSOCCLIE", 50, "Razão Social");
    field(f, qryCliente, "qryClienteNMPAIS", "NMPAIS", 30, "País");
    field(f, qryCliente, "qryClienteSGESTADO", "SGESTADO", 2, "Estado")->SetRequired(true);
    field(f, qryCliente, "qryClienteNMMUNICIPIO", "NMMUNICIPIO", 30, "Municipio");
    field(f, qryCliente, "qryClienteDSENDECLIE", "DSENDECLIE", 50, "Endereço");
    // The object names of two sources end in an underscore and dtsFilial does not, whatever the
    // local variables are called. The names are part of what is compared, so they must stay
    // exactly so.
    auto *dtsTipoEvento = dataSource(f, "dtsTipoEvento_", qryTipoEvento, 8);
    auto *dtsFilial = dataSource(f, "dtsFilial", qryFilial, 72);
    auto *dtsCliente = dataSource(f, "dtsCliente_", qryCliente, 104);
    // Each of these queries is given the source that itself points at that query, so the pair can
    // be closed only when both exist. qryVdFilial has no source.
    qryTipoEvento->SetDataSource(dtsTipoEvento);
    qryFilial->SetDataSource(dtsFilial);
    qryCliente->SetDataSource(dtsCliente);
    btnFilial->SetDataSource(dtsFilial);
    // No reader runs on this side, so the loading step is called by hand. It has to follow the
    // creation of the fields, or there would be none to take.
    for (TADOIBQuery *q : { qryTipoEvento, qryVdFilial, qryFilial, qryCliente })
        q->Loaded(); // takes its fields
    form->SetActiveControl(medCdFilial);
    return form;
}

// --- the two ways of opening the screen ------------------------------------------------------

void closeReader()
{
    // Frame() is read through the global, so the delete comes before the pointer is cleared. Both
    // globals are then reset because the next round calls CriacConsOrca again and needs a new
    // screen, and because timed() compares against this pointer to choose how to close.
    delete frmConsOrca->Frame();
    frmConsOrca = nullptr;
    ConsOrcaCriado = false;
}

// The user's path: the module's entry point creates the screen from its definitions and shows it.
[[gnu::noinline]] TForm *openFromDefinitions()
{
    // The screen comes back through the global, not as a return value. Processing the pending
    // events inside the timed call counts the work that showing the window has queued, and
    // openByHand does the same.
    CriacConsOrca();
    QCoreApplication::processEvents();
    return frmConsOrca;
}

[[gnu::noinline]] TForm *openByHand(const Literals &lit)
{
    // The steps around the build are part of the floor too, so that the two sides differ in how
    // the tree is made. finish() has to come before Show(), so that the creation handler has run
    // when the window appears.
    Screen->SetCursor(crHourGlass);
    HandBuiltScreen *form = buildByHand(lit);
    form->finish();
    notifyGlobalComponentCreated(form);
    form->Show();
    Screen->SetCursor(crDefault);
    QCoreApplication::processEvents();
    return form;
}

double timed(const std::function<TForm *()> &open, TForm **opened = nullptr)
{
    QElapsedTimer t;
    t.start();
    TForm *form = open();
    // The clock is read before the screen is closed, so tearing it down is not counted.
    // Nanoseconds become milliseconds: 1,500,000 gives 1.5. When opened is given, the screen stays
    // alive and the caller must close it.
    const double ms = t.nsecsElapsed() / 1e6;
    if (opened)
        *opened = form;
    else if (form == frmConsOrca)
        closeReader();
    else
        delete form->Frame();
    return ms;
}

// --- the trees compared ------------------------------------------------------------------------

QString colours(const QPalette &p)
{
    // Gives ten colours per widget, five roles in two groups, as "#rrggbb" texts, so a difference
    // can be read straight from the printed line.
    QString s;
    for (const QPalette::ColorGroup g : { QPalette::Active, QPalette::Disabled }) {
        for (const QPalette::ColorRole r :
            { QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::ButtonText })
            s += p.color(g, r).name() + QLatin1Char(' ');
    }
    return s;
}

QString iconLook(const QAbstractButton *b)
{
    // The two trees hold separate QIcon objects, so the icons are compared by what they draw: one
    // hash of the pixels for each of the four pairs of mode and state. A button without an icon
    // hashes empty images, which still match between the sides.
    QString s;
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled }) {
        for (const QIcon::State state : { QIcon::Off, QIcon::On }) {
            const QImage image = b->icon().pixmap(b->iconSize(), mode, state).toImage();
            s += QString::number(qHashBits(image.constBits(), size_t(image.sizeInBytes())), 16) + QLatin1Char(' ');
        }
    }
    return s;
}

// Everything the two trees must share: the stored state, the bound events, and per widget what
// Qt shows of it; then the Tab chain.
QStringList describe(TForm *form)
{
    // The handler names a definition stores are left out: the events bound are listed below.
    static const QRegularExpression handlerName(QStringLiteral("^\\s*(On\\w+|BeforeGetQueryParams) = \\w+$"));
    QStringList lines = writeDfm(captureDfm(form, form)).split(QLatin1Char('\n'));
    // A line such as "  OnExit = medCdFilialExit" is dropped, since the hand-built side binds
    // lambdas that have no name to store. A line such as "  TabOrder = 1" stays.
    lines.removeIf([](const QString &line) { return handlerName.match(line).hasMatch(); });
    const ClassRegistry &registry = ClassRegistry::instance();
    QList<QObject *> all = form->ComponentList();
    // The form is put in front so that its own events, font, colours and geometry are described
    // with those of its components.
    all.prepend(form);
    for (QObject *c : all) {
        for (const QString &event : registry.eventNames(c->metaObject())) {
            const EventEntry *entry = registry.findEvent(c->metaObject(), event);
            // isSet tells that an event is bound, not to what. An event without a registry entry,
            // or an entry without the test, adds no line.
            if (entry && entry->isSet && entry->isSet(c))
                lines << c->objectName() + QStringLiteral(" handles ") + event;
        }
        auto *w = qobject_cast<QWidget *>(c);
        if (!w)
            continue;
        // Each arg() fills the lowest placeholder still open, so the calls must keep the order of
        // the numbers. Visibility and the enabled state also depend on the ancestors, so the form
        // has to be on screen when this runs.
        QString s = QStringLiteral("%1 %2 font %3 colours %4 fill %5 focus %6 tip '%7' enabled %8 shown %9")
                        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                        .arg(w->font().toString(), colours(w->palette()))
                        .arg(w->autoFillBackground())
                        .arg(int(w->focusPolicy()))
                        .arg(w->toolTip())
                        .arg(w->isEnabled())
                        .arg(w->isVisible());
        s += QStringLiteral(" at %1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            s += QStringLiteral(" checked %1 icon %2").arg(b->isChecked()).arg(iconLook(b));
        lines << s;
    }
    QString chain = QStringLiteral("tab chain:");
    // Qt's focus chain is a ring, so the walk ends when it is back at the form. Widgets without a
    // name are listed by class, and those that Tab cannot reach are passed over.
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain += QLatin1Char(' ')
                + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    lines << chain
          << QStringLiteral("focus: ")
            + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    return lines;
}

bool sameTrees(const Literals &lit)
{
    // One screen is opened, described and closed before the other is opened, so the focus that
    // describe() reads belongs to the screen under test. The times are ignored; timed() is used
    // here for its opened argument, which keeps the screen alive.
    TForm *reader = nullptr;
    timed([] { return openFromDefinitions(); }, &reader);
    const QStringList a = describe(reader);
    closeReader();
    TForm *floor = nullptr;
    timed([&] { return openByHand(lit); }, &floor);
    const QStringList b = describe(floor);
    delete floor->Frame();
    if (a == b)
        return true;
    std::fprintf(stderr, "the hand-built screen differs from the one the definitions build:\n");
    for (const QString &line : a) {
        if (!b.contains(line))
            std::fprintf(stderr, "  only from the definitions: %s\n", qPrintable(line));
    }
    for (const QString &line : b) {
        if (!a.contains(line))
            std::fprintf(stderr, "  only by hand:              %s\n", qPrintable(line));
    }
    // When the loops above found no line missing on either side, they printed nothing, and this
    // message tells why the comparison still failed.
    if (QSet<QString>(a.cbegin(), a.cend()) == QSet<QString>(b.cbegin(), b.cend()))
        std::fprintf(stderr, "  (the same lines in another order)\n");
    return false;
}

// The vector is a copy, so the caller's order survives the sort. Seven values give index 3, the
// middle one; 200 give index 100, the upper of the two middle ones. It needs at least one value,
// which main ensures by raising both counts to 1 or more.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The first open of a fresh process, for each side in turn.
bool firstOpens(int processes, std::vector<double> &reader, std::vector<double> &floor)
{
    // The sides alternate within each pass, so a slow drift of the machine touches both. The
    // default of 7 starts 14 processes, one after another.
    for (int i = 0; i < processes; ++i) {
        for (const char *side : { "reader", "floor" }) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--once"), QLatin1String(side) });
            // A child that has not finished within 60 seconds or ends with a non-zero code stops
            // the whole measurement, so the median never rests on fewer values than asked for.
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::fprintf(stderr, "a first open (%s) failed: %s\n", side, child.readAllStandardError().constData());
                return false;
            }
            (std::strcmp(side, "reader") == 0 ? reader : floor).push_back(child.readAllStandardOutput().toDouble());
        }
    }
    return true;
}

void quietOffscreen(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform says so on every raise of a window.
    if (message.contains(QLatin1String("does not support")))
        return;
    // Messages go to stderr because the parent process parses a child's standard output as a
    // number; one stray line there would spoil the time.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this must be set before it. The
    // message handler is installed early as well, to catch what Qt prints while starting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    // Qt's standard locations move to test folders, so whatever is stored through them stays apart
    // from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    initialize();
    host::registerClasses();
    // Built before the modes branch, so reading the literals falls outside the timed calls of both
    // sides. The openers made below hold it by reference, which works because it lives until main
    // returns.
    const Literals lit;
    const QStringList args = app.arguments().mid(1);

    // Any name other than "reader" selects the floor.
    const auto open = [&](const QString &side) -> std::function<TForm *()> {
        if (side == QLatin1String("reader"))
            return [] { return openFromDefinitions(); };
        return [&] { return openByHand(lit); };
    };
    if (args.size() == 2 && args[0] == QLatin1String("--once")) {
        // The number must be the only thing on standard output, as firstOpens turns the whole of
        // it into a double.
        std::printf("%.3f\n", timed(open(args[1])));
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--profile")) {
        const auto side = open(args[1]);
        for (int i = std::max(1, args[2].toInt()); i > 0; --i)
            timed(side);
        return 0;
    }
    // Text that is not a number converts to 0 and is raised to 1, so at least one round runs; the
    // process count is treated the same way.
    const int rounds = args.size() > 0 ? std::max(1, args[0].toInt()) : 200;
    const int processes = args.size() > 1 ? std::max(1, args[1].toInt()) : 7;

    std::vector<double> firstReader, firstFloor;
    if (!firstOpens(processes, firstReader, firstFloor))
        return 1;
    // No figure is printed until the trees have been found equal. This step also opens each side
    // once in this process, so the rounds below start with the shared lazy set-up already paid.
    if (!sameTrees(lit))
        return 1;
    std::vector<double> reader, floor;
    const auto fromDefinitions = open(QStringLiteral("reader"));
    const auto byHand = open(QStringLiteral("floor"));
    for (int i = 0; i < rounds; ++i) {
        // Each call closes its screen before the next one starts, so the two sides never have a
        // screen open together.
        reader.push_back(timed(fromDefinitions));
        floor.push_back(timed(byHand));
    }
    // The ratios printed below divide the definitions' time by the floor's: 12 ms against 10 ms
    // shows as 1.20x. The aims are only printed beside them; missing one does not change the exit
    // code.
    const double fr = median(firstReader), ff = median(firstFloor), r = median(reader), f = median(floor);
    std::printf("opening the quote inquiry screen (the floor builds the same screen by hand; checked equal)\n");
    std::printf("first open of a process, median of %d processes: definitions %.3f ms, by hand %.3f ms, "
                "ratio %.2fx (aim: at most 1.3x)\n",
        processes, fr, ff, fr / ff);
    std::printf("reopen, median of %d rounds each:              definitions %.3f ms, by hand %.3f ms, "
                "ratio %.2fx (aim: at most 1.2x)\n",
        rounds, r, f, r / f);
    return 0;
}
