/*
 * Edits one report definition in a window, with its settings and columns on the left and its first
 * page on the right. User edits go through change(), which alters the definition, records its text
 * before and after on the undo stack and schedules a new preview. Undo and redo go through
 * restore(), which parses such a text into a new definition and fills the widgets from it. Since
 * that replaces the whole object, pointers to bands and elements are looked up afresh for each
 * operation and not kept. The designer lends the query runner and parameter values, and save()
 * writes only after the query has run.
 */
#include "report/ReportEditor.h"

#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportDesigner.h"
#include "report/ReportDirectory.h"
#include "report/ReportPreview.h"
#include "report/ReportRender.h"
#include "report/ReportRun.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/widgets/Forms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMetaEnum>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report {

namespace {

// The rows "Testar" shows; the count goes on to the last.
constexpr int rowsShown = 20;

// Fields the report prints: the detail's fields and the totals of every band.
QList<const TReportField *> printedFields(const TReportDefinition &definition)
{
    QList<const TReportField *> fields;
    for (const TReportBand *band : definition.Bands()) {
        for (const TReportElement *element : band->Elements()) {
            // Fields without a name are left out, because refusal() looks each name up among the
            // query's columns and would turn the report down for an empty one.
            if (const auto *field = qobject_cast<const TReportField *>(element); field && !field->FieldName().isEmpty())
                fields << field;
        }
    }
    return fields;
}


// A column of the report: a field of the detail band and the heading above it, if any.
struct Column
{
    TReportField *field = nullptr;
    TReportText *heading = nullptr;
};

// Returns null when the definition has no band of that type, which the callers have to allow for.
// With several bands of one type, only the first is treated as holding the columns.
TReportBand *firstBand(const TReportDefinition &definition, TBandType type)
{
    for (TReportBand *band : definition.Bands()) {
        if (band->BandType() == type)
            return band;
    }
    return nullptr;
}

TReportText *headingOf(const TReportDefinition &definition, const TReportField &field)
{
    TReportText *found = nullptr;
    double widest = 0;
    if (TReportBand *band = firstBand(definition, TReportEnums::btColumnHeader)) {
        for (TReportElement *element : band->Elements()) {
            auto *text = qobject_cast<TReportText *>(element);
            if (!text)
                continue;
            // The heading is the text that shares the most width with the field. For a field from
            // 10 to 35, a text from 0 to 12 overlaps by 2 and one from 12 to 40 by 23, so the
            // second wins. Texts that merely touch the field or lie apart give zero or less and
            // never count; on a tie the earlier one stays.
            const double overlap = std::min(text->Rect().right(), field.Rect().right())
                - std::max(text->Rect().left(), field.Rect().left());
            if (overlap > widest) {
                widest = overlap;
                found = text;
            }
        }
    }
    return found;
}

// The detail's fields from left to right, each with its heading.
QList<Column> columnsOf(const TReportDefinition &definition)
{
    QList<Column> columns;
    if (TReportBand *detail = firstBand(definition, TReportEnums::btDetail)) {
        for (TReportElement *element : detail->Elements()) {
            // A total is a TReportField too, so it has to be excluded by name, or it would appear
            // as a column to edit.
            if (auto *field = qobject_cast<TReportField *>(element); field && !qobject_cast<TReportTotal *>(element))
                columns << Column { field, headingOf(definition, *field) };
        }
    }
    // The position in this list is the row number in the columns' table, and the editing methods
    // find their column by it. A stable sort keeps fields with the same left edge in band order,
    // so repeated calls on an unchanged definition agree on the rows.
    std::stable_sort(columns.begin(), columns.end(),
        [](const Column &a, const Column &b) { return a.field->Rect().left() < b.field->Rect().left(); });
    return columns;
}

// A field's column as the report shows it: its heading, else its field name.
QString columnName(const TReportDefinition &definition, const TReportField &field)
{
    const TReportText *heading = headingOf(definition, field);
    return heading && !heading->Caption().isEmpty() ? heading->Caption() : field.FieldName();
}

// A component name the definition does not hold yet, from `stem`.
QString freeName(const TReportDefinition &definition, const QString &stem)
{
    QString name = stem;
    // The bare stem is tried first, then numbers from 2: "fldName", "fldName2", "fldName3".
    for (int n = 2; definition.FindComponent(name) || definition.findChild<QObject *>(name); ++n)
        name = stem + QString::number(n);
    return name;
}

void copyFont(const TReportElement &from, TReportElement &to)
{
    // The values are copied into the font that `to` already has, so the two elements do not come
    // to share one font object.
    to.Font()->SetName(from.Font()->Name());
    to.Font()->SetSize(from.Font()->Size());
    to.Font()->SetStyle(from.Font()->Style());
}

// The first page, drawn to fit the widget with the sheet's proportions.
class FirstPageView : public QWidget
{
public:
    explicit FirstPageView(ReportEditor *editor)
        : QWidget(editor)
        , m_editor(editor)
    {
        setMinimumSize(300, 400);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // The document is asked for at every paint, because refreshPreview() discards the old run;
        // a pointer kept from an earlier paint could be dangling.
        const ReportDocument *document = m_editor->previewDocument();
        if (!document || document->pageCount() == 0 || document->pageSize.isEmpty())
            return;
        // Eight pixels stay free on each side. In a widget of 316 by 416 a page of 210 by 297 gets
        // at most 300 by 400; the height is the tighter limit, so the sheet becomes about 283 by
        // 400 and starts near x = 17.
        const QSizeF sheet = document->pageSize.scaled(QSizeF(size()) - QSizeF(16, 16), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - sheet.width()) / 2, 8), sheet);
        painter.fillRect(target, Qt::white);
        painter.setPen(Qt::gray);
        painter.drawRect(target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QPainterPagePainter backend(painter, target, document->pageSize);
        paintPage(*document, document->firstPage, backend);
    }

private:
    ReportEditor *m_editor;
};

} // namespace

// A change kept as the definition's text before and after it: one mechanism for every kind of
// change, and undo lands exactly on a state that was saved.
class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(ReportEditor *editor, int setting, QString before, QString after)
        : m_editor(editor)
        , m_setting(setting)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    // QUndoStack tries to merge only neighbouring commands with the same id, and never those with
    // -1. Column changes pass None, which is 0, so each of them stays an undo step of its own.
    int id() const override { return m_setting > 0 ? m_setting : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Only the later text is taken over; m_before stays that of the first edit. Typing "abc"
        // in the title thus makes one step, from the text before "a" to the text after "c". The
        // stack does not merge into the command it was saved at, so typing after a save starts a
        // new step. The cast holds because this stack receives only SnapshotCommands.
        m_after = static_cast<const SnapshotCommand *>(other)->m_after;
        return true;
    }
    void undo() override { m_editor->restore(m_before); }
    void redo() override
    {
        // The first redo is the change itself, already made.
        if (!m_done) {
            // QUndoStack::push() calls redo() at once. Restoring then would parse the definition
            // again and refill the widgets in the middle of the user's typing.
            m_done = true;
            return;
        }
        m_editor->restore(m_after);
    }

private:
    ReportEditor *m_editor;
    int m_setting;
    QString m_before;
    QString m_after;
    bool m_done = false;
};

namespace {
// These numbers double as undo ids, so each setting needs its own. The margins take 4 to 7, one
// for each box, and Sql follows at 8; a new setting must not fall inside that range.
enum Setting { None, Title, Paper, Orientation, Margin0, Sql = Margin0 + 4 };
}

ReportEditor::ReportEditor(TReportDesignerDialog *designer, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_designer(designer)
    , m_folder(designer->ReportDirectory())
    , m_fileTitle(title)
    , m_definition(designer->LoadReport(title))
    , m_undo(new QUndoStack(this))
    , m_previewTimer(new QTimer(this))
{
    // Changes that come together (typing) are laid out once.
    m_previewTimer->setSingleShot(true);
    // An interval of zero still waits until control returns to the event loop, so a series of
    // changes made in one go causes a single run of the query.
    m_previewTimer->setInterval(0);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportEditor::refreshPreview);
    connect(m_undo, &QUndoStack::cleanChanged, this, &ReportEditor::updateCaption);
    // The order matters: showDefinition() writes into the widgets that buildWidgets() creates, and
    // refreshPreview() needs the page view and its error label. The first preview is made
    // directly, not through the timer, so it exists when the constructor returns.
    buildWidgets();
    showDefinition();
    updateCaption();
    refreshPreview();
}

ReportEditor::~ReportEditor()
{
    // The children go after this class's part of the object: what they signal on the way (the
    // undo stack says it is clean as it clears) must not reach it.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

ReportEditor *ReportEditor::open(TReportDesignerDialog *designer, const QString &title)
{
    // A report that cannot be read raises from the constructor, so in that case no window appears.
    auto *editor = new ReportEditor(designer, title);
    showHostWindow(editor, QSize(1100, 750));
    editor->m_title->setFocus();
    return editor;
}

// Runs once, from the constructor. The title and the combo boxes are connected to signals that
// only user action emits, textEdited and activated. The margins, the query and the columns' table
// have only signals that also fire when the program sets a value, so m_showing or a signal blocker
// has to silence them while they are filled.
void ReportEditor::buildWidgets()
{
    auto *settings = new QWidget;
    auto *form = new QFormLayout(settings);

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("edtTitle"));
    form->addRow(tr("&Title:"), m_title);
    connect(m_title, &QLineEdit::textEdited, this,
        [this](const QString &text) { change(Title, [&](TReportDefinition &d) { d.SetTitle(text); }); });

    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("cbbPaper"));
    m_paper->addItem(tr("A4"), int(TReportEnums::psA4));
    m_paper->addItem(tr("Letter"), int(TReportEnums::psLetter));
    m_paper->addItem(tr("Legal"), int(TReportEnums::psLegal));
    form->addRow(tr("&Paper:"), m_paper);
    connect(m_paper, &QComboBox::activated, this, [this](int index) {
        // The enum value travels as item data, so the entries can be reordered or translated
        // without changing what is stored.
        change(Paper, [&](TReportDefinition &d) { d.SetPaperSize(TPaperSize(m_paper->itemData(index).toInt())); });
    });

    m_orientation = new QComboBox;
    m_orientation->setObjectName(QStringLiteral("cbbOrientation"));
    m_orientation->addItem(tr("Portrait"), int(TReportEnums::poPortrait));
    m_orientation->addItem(tr("Landscape"), int(TReportEnums::poLandscape));
    form->addRow(tr("&Orientation:"), m_orientation);
    connect(m_orientation, &QComboBox::activated, this, [this](int index) {
        change(Orientation, [&](TReportDefinition &d) {
            d.SetOrientation(TPageOrientation(m_orientation->itemData(index).toInt()));
        });
    });

    const QString marginNames[4] = { tr("Left margin (mm):"), tr("Top margin (mm):"), tr("Right margin (mm):"),
        tr("Bottom margin (mm):") };
    for (int i = 0; i < 4; ++i) {
        auto *box = new QDoubleSpinBox;
        box->setObjectName(QStringLiteral("spnMargin%1").arg(i));
        box->setRange(0, 100);
        box->setDecimals(1);
        // Without keyboard tracking the box reports a value once it is finished, so typing 12 does
        // not pass through a margin of 1, with a query run for each.
        box->setKeyboardTracking(false);
        m_margins[i] = box;
        form->addRow(marginNames[i], box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, i](double) {
            change(Margin0 + i, [&](TReportDefinition &d) {
                // SetMargins() takes all four values together, so all four boxes are read
                // whichever one changed. While showDefinition() fills them one after another they
                // hold a mix of old and new values, which change() ignores because m_showing is
                // set.
                d.SetMargins(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
            });
        });
    }

    m_sql = new QPlainTextEdit;
    m_sql->setObjectName(QStringLiteral("memSql"));
    m_sql->setUndoRedoEnabled(false);
    m_sql->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    form->addRow(new QLabel(tr("&Query:")));
    // A label added as a row of its own gets no buddy from the form layout, so it is fetched back
    // from the row just added; otherwise the mnemonic of "Query" would not lead to the text box.
    qobject_cast<QLabel *>(form->itemAt(form->rowCount() - 1, QFormLayout::SpanningRole)->widget())->setBuddy(m_sql);
    form->addRow(m_sql);
    connect(m_sql, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        const QString text = m_sql->toPlainText();
        // When the definition has no query the edit does nothing, the two texts come out equal,
        // and change() records no step.
        change(Sql, [&](TReportDefinition &d) {
            if (TReportQuery *query = d.Query())
                query->SQL()->SetText(text);
        });
    });

    m_params = new QLabel;
    m_params->setObjectName(QStringLiteral("lblParams"));
    m_params->setWordWrap(true);
    m_params->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Parameters:"), m_params);

    m_columns = new QTableWidget(0, 5);
    m_columns->setObjectName(QStringLiteral("grdColumns"));
    m_columns->setHorizontalHeaderLabels(
        { tr("Field"), tr("Caption"), tr("Width (mm)"), tr("Format"), tr("Alignment") });
    m_columns->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columns->setMinimumHeight(140);
    m_columns->setToolTip(tr("Alt+Up and Alt+Down move the current column."));
    connect(m_columns, &QTableWidget::cellChanged, this, &ReportEditor::columnEdited);
    form->addRow(new QLabel(tr("Columns:")));
    form->addRow(m_columns);
    auto *addColumn = new QPushButton(tr("&Add fields..."));
    addColumn->setObjectName(QStringLiteral("btnAddColumn"));
    // addColumns() and save() can raise, and an exception must not escape from a slot into Qt's
    // event loop, hence the guard. testQuery() is connected directly because it shows its database
    // errors itself.
    connect(addColumn, &QPushButton::clicked, this, [this] { vcl::EventGuard::run([this] { addColumns(); }); });
    auto *removeButton = new QPushButton(tr("&Remove column"));
    removeButton->setObjectName(QStringLiteral("btnRemoveColumn"));
    connect(removeButton, &QPushButton::clicked, this, &ReportEditor::removeColumn);
    auto *columnButtons = new QHBoxLayout;
    columnButtons->addWidget(addColumn);
    columnButtons->addWidget(removeButton);
    columnButtons->addStretch();
    form->addRow(columnButtons);
    for (const auto &[key, by] : { std::pair { Qt::Key_Up, -1 }, std::pair { Qt::Key_Down, 1 } }) {
        auto *move = new QShortcut(QKeySequence(Qt::ALT | key), m_columns);
        // The keys work only while the table itself has the focus, so Alt+Down in an alignment box
        // still opens that box's list.
        move->setContext(Qt::WidgetShortcut);
        const int step = by;
        connect(move, &QShortcut::activated, this, [this, step] { moveColumn(step); });
    }

    m_test = new QPushButton(tr("&Test"));
    m_test->setObjectName(QStringLiteral("btnTest"));
    connect(m_test, &QPushButton::clicked, this, &ReportEditor::testQuery);
    m_testResult = new QLabel;
    m_testResult->setObjectName(QStringLiteral("lblTestResult"));
    m_testResult->setWordWrap(true);
    m_testResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addWidget(m_testResult, 1);
    form->addRow(testRow);
    m_rows = new QTableWidget;
    m_rows->setObjectName(QStringLiteral("grdRows"));
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setMinimumHeight(120);
    form->addRow(m_rows);

    auto *saveButton = new QPushButton(tr("&Save"));
    saveButton->setObjectName(QStringLiteral("btnSave"));
    connect(saveButton, &QPushButton::clicked, this, [this] { vcl::EventGuard::run([this] { save(); }); });
    auto *closeButton = new QPushButton(tr("&Close"));
    closeButton->setObjectName(QStringLiteral("btnClose"));
    connect(closeButton, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the frame is closed, not the editor, since closing only the inner
        // widget would leave an empty frame behind. The frame in turn asks the editor to close, so
        // closeEvent() has its say on both paths.
        if (QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    form->addRow(buttons);

    auto *pageSide = new QWidget;
    auto *pageLayout = new QVBoxLayout(pageSide);
    m_page = new FirstPageView(this);
    m_page->setObjectName(QStringLiteral("pagePreview"));
    m_pageError = new QLabel;
    m_pageError->setObjectName(QStringLiteral("lblPreviewError"));
    m_pageError->setWordWrap(true);
    m_pageError->setStyleSheet(QStringLiteral("color: #a00000"));
    pageLayout->addWidget(m_page, 1);
    pageLayout->addWidget(m_pageError);

    auto *splitter = new QSplitter;
    // The settings outgrow a small window: they scroll, the page beside them stays in view.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(settings);
    scroll->setMinimumWidth(420);
    splitter->addWidget(scroll);
    splitter->addWidget(pageSide);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 520, 600 });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // The editor's own keys, wherever the focus is in it; the text boxes give theirs up, so that
    // one stack holds every change.
    auto *undo = new QShortcut(QKeySequence::Undo, this, [this] { m_undo->undo(); });
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    auto *redo = new QShortcut(this);
    redo->setKeys({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    redo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(redo, &QShortcut::activated, this, [this] { m_undo->redo(); });
    auto *saveKey = new QShortcut(QKeySequence::Save, this, [this] { vcl::EventGuard::run([this] { save(); }); });
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    // The search has to come after the layouts are assembled, because only then are the boxes
    // descendants of the editor. It also finds the line edits inside the margin boxes, which would
    // otherwise keep their own undo keys.
    for (QWidget *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    m_sql->installEventFilter(this);
}

bool ReportEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut, and a widget
    // that accepts it keeps the key. Returning true stops the edit from seeing the event, and
    // leaving it ignored lets the search for a shortcut go on. Ctrl+Shift+Z is tested by itself
    // because not every platform counts it as the standard Redo key.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
            // Not taken by the edit: the editor's shortcut runs instead.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportEditor::change(int setting, const std::function<void(TReportDefinition &)> &edit)
{
    // While the widgets are being filled from the definition, their signals are echoes and not
    // edits; recording them would put new steps on the stack in the middle of an undo.
    if (m_showing)
        return;
    const QString before = m_definition->toText();
    edit(*m_definition);
    const QString after = m_definition->toText();
    // Comparing the stored text catches edits without effect, such as picking the paper size
    // already set or naming a row that no longer exists. They leave neither an undo step nor a
    // preview run.
    if (after == before)
        return;
    m_undo->push(new SnapshotCommand(this, setting, before, after));
    // A new query text can change which parameters are in use, so their list has to be rebuilt.
    // The title, paper, orientation and margin widgets already show what was just entered and need
    // no refill.
    if (setting == Sql)
        showDefinition();
    // The columns' table is built again once the cell or box that made the change is left.
    else if (setting == None)
        QTimer::singleShot(0, this, &ReportEditor::showColumns);
    schedulePreview();
}

void ReportEditor::restore(const QString &text)
{
    // The old definition is destroyed here along with its bands and elements. Nothing is pushed on
    // the undo stack, since the stack itself is making this call.
    m_definition = TReportDefinition::fromText(text, m_fileTitle);
    showDefinition();
    schedulePreview();
}

void ReportEditor::showDefinition()
{
    // The previous value comes back when the method ends, even through an exception. A flag left
    // set would make change() drop every later edit.
    const QScopedValueRollback showing(m_showing, true);
    const TReportDefinition &d = *m_definition;
    // Setting a line edit's text moves the cursor to the end, so an equal text is left alone.
    if (m_title->text() != d.Title())
        m_title->setText(d.Title());
    // findData() gives -1 for a size the list does not offer; the box then shows no choice, and
    // the definition keeps its value until the user picks one.
    m_paper->setCurrentIndex(m_paper->findData(int(d.PaperSize())));
    m_orientation->setCurrentIndex(m_orientation->findData(int(d.Orientation())));
    const double margins[4] = { d.LeftMargin(), d.TopMargin(), d.RightMargin(), d.BottomMargin() };
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    const TReportQuery *query = d.Query();
    const QString sql = query ? query->SQL()->Text() : QString();
    // Typing keeps its cursor: the text is set only when it stores as another one (an undo).
    vcl::TStrings typed;
    // The typed text goes through a TStrings as the stored one did, so both are compared in the
    // same form; a mere difference in how the last line ends does not replace the text under the
    // cursor.
    typed.SetText(m_sql->toPlainText());
    if (typed.Text() != sql)
        m_sql->setPlainText(sql.endsWith(u'\n') ? sql.chopped(1) : sql);

    // The parameters the text uses, with the type it declares for each.
    QStringList params;
    // Finding parameters depends on the SQL dialect, which only the runner knows, so without a
    // designer or a runner the list stays empty.
    if (query && m_designer && m_designer->Runner()) {
        QStringList seen;
        const QMetaEnum types = QMetaEnum::fromType<vcl::TDataSetEnums::TFieldType>();
        for (const vcl::SqlParamRef &ref : vcl::SqlParamScanner::scan(sql, m_designer->Runner()->dialect())) {
            if (seen.contains(ref.name, Qt::CaseInsensitive))
                continue;
            seen << ref.name;
            const vcl::TParam *declared = query->Params()->FindParam(ref.name);
            // The type is shown by its enum key: a parameter Id declared as an integer reads "Id
            // (ftInteger)", and ", list of keys" follows when it is bound as a list.
            QString line = declared ? tr("%1 (%2)").arg(ref.name, QString::fromLatin1(types.valueToKey(declared->DataType())))
                                    : tr("%1 (not declared)").arg(ref.name);
            if (query->IsListParam(ref.name))
                line += tr(", list of keys");
            params << line;
        }
    }
    m_params->setText(params.isEmpty() ? tr("none") : params.join(u'\n'));
    showColumns();
}

void ReportEditor::showColumns()
{
    // Each setItem() would otherwise emit cellChanged and come back through columnEdited() as an
    // edit. A width of 25.04, shown as 25.0, would then be stored rounded merely by being
    // displayed.
    const QSignalBlocker quiet(m_columns);
    const int current = m_columns->currentRow();
    const QList<Column> columns = columnsOf(*m_definition);
    m_columns->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        const Column &c = columns.at(row);
        auto *field = new QTableWidgetItem(c.field->FieldName());
        field->setFlags(field->flags() & ~Qt::ItemIsEditable);
        m_columns->setItem(row, 0, field);
        auto *caption = new QTableWidgetItem(c.heading ? c.heading->Caption() : QString());
        // With no heading there is no element to hold a caption, so the cell cannot be edited.
        if (!c.heading)
            caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        m_columns->setItem(row, 1, caption);
        m_columns->setItem(row, 2, new QTableWidgetItem(QLocale().toString(c.field->Rect().width(), 'f', 1)));
        m_columns->setItem(row, 3, new QTableWidgetItem(c.field->DisplayFormat()));
        auto *alignment = new QComboBox;
        alignment->addItem(tr("Left"), int(vcl::TAlignmentEnums::taLeftJustify));
        alignment->addItem(tr("Center"), int(vcl::TAlignmentEnums::taCenter));
        alignment->addItem(tr("Right"), int(vcl::TAlignmentEnums::taRightJustify));
        alignment->setCurrentIndex(alignment->findData(int(c.field->Alignment())));
        // The row is fixed when the box is made. It stays right because every column change leads
        // to a rebuild of the table, which replaces the boxes as well.
        connect(alignment, &QComboBox::activated, this, [this, row] { columnEdited(row, 4); });
        m_columns->setCellWidget(row, 4, alignment);
    }
    if (current >= 0 && current < m_columns->rowCount())
        m_columns->setCurrentCell(current, 0);
}

void ReportEditor::columnEdited(int row, int column)
{
    // The alignment column holds a combo box and no item, so `text` is empty there and the value
    // comes from the box. The box is fetched for every column, but only case 4 reads it.
    const QTableWidgetItem *item = m_columns->item(row, column);
    const QString text = item ? item->text() : QString();
    const auto *alignment = qobject_cast<QComboBox *>(m_columns->cellWidget(row, 4));
    bool valid = true;
    // Read with the same locale that showColumns() writes with, so a decimal comma works where the
    // locale uses one.
    const double width = column == 2 ? QLocale().toDouble(text, &valid) : 0;
    if (column == 2 && (!valid || width <= 0)) {
        // Text that is no number, or a width of zero or less, is dropped by drawing the table
        // again from the unchanged definition.
        showColumns();
        return;
    }
    change(None, [&](TReportDefinition &d) {
        const QList<Column> columns = columnsOf(d);
        if (row >= columns.size())
            return;
        const Column &c = columns.at(row);
        switch (column) {
        case 1:
            if (c.heading)
                c.heading->SetCaption(text);
            break;
        case 2:
            // The heading gets the field's width so that the pair stays aligned. Left edges are
            // kept, and the columns further right do not move.
            for (TReportElement *element : { static_cast<TReportElement *>(c.field), static_cast<TReportElement *>(c.heading) }) {
                if (element)
                    element->SetRect(QRectF(element->Rect().topLeft(), QSizeF(width, element->Rect().height())));
            }
            break;
        case 3:
            c.field->SetDisplayFormat(text);
            break;
        case 4: {
            const auto value = vcl::TAlignment(alignment->currentData().toInt());
            c.field->SetAlignment(value);
            if (c.heading)
                c.heading->SetAlignment(value);
            break;
        }
        }
    });
}

void ReportEditor::addColumns()
{
    requireDesigner();
    // The query is opened only to learn its column names; the cursor is gone at the end of this
    // statement and no row is read. Opening may prompt for parameters, and a cancelled prompt
    // leaves the method here with nothing changed.
    const QStringList fields = m_designer->OpenQuery(*m_definition)->columns();
    QStringList shown;
    for (const Column &c : columnsOf(*m_definition))
        shown << c.field->FieldName().toUpper();
    // The model lives on the stack and the request points to it. It has to outlast the edit below
    // as well, because the picked row numbers are turned back into names through it.
    QStandardItemModel model;
    for (const QString &field : fields) {
        if (!shown.contains(field.toUpper()))
            model.appendRow(new QStandardItem(field));
    }
    if (model.rowCount() == 0) {
        vcl::DialogService::instance().showMessage(
            vcl::MessageKind::Information, windowTitle(), tr("Every field of the query is a column already."));
        return;
    }
    vcl::PickRequest request;
    request.title = tr("Fields to add");
    request.model = &model;
    request.columns = { 0 };
    request.headings = { tr("Field") };
    request.widths = { 30 };
    request.multiSelect = true;
    QList<int> picked;
    if (!vcl::DialogService::instance().pickRows(request, picked) || picked.isEmpty())
        return;
    change(None, [&](TReportDefinition &d) {
        TReportBand *detail = firstBand(d, TReportEnums::btDetail);
        if (!detail)
            return;
        TReportBand *header = firstBand(d, TReportEnums::btColumnHeader);
        // Taken before anything is added and not refreshed in the loop, so each new field copies
        // its height and font from the column that was last before, or gets a height of 4 when
        // there was none.
        const QList<Column> columns = columnsOf(d);
        double left = 0;
        // New columns start 1 mm past the rightmost edge and are 25 mm wide. If the widest reach
        // is 90, the first goes to 91 and the next, after a step of 26, to 117, which keeps the
        // same 1 mm gap.
        for (const Column &c : columns)
            left = std::max(left, c.field->Rect().right() + 1);
        for (const int row : std::as_const(picked)) {
            const QString name = model.item(row)->text();
            auto *field = new TReportField(detail);
            // The name is settled before the element is inserted, and the element is inserted
            // before the next name is sought, so that freeName() takes it into account.
            field->setObjectName(freeName(d, QStringLiteral("fld") + name));
            d.InsertComponent(field);
            field->SetFieldName(name);
            const double height = columns.isEmpty() ? 4 : columns.last().field->Rect().height();
            field->SetRect(QRectF(left, 0, 25, height));
            if (!columns.isEmpty())
                copyFont(*columns.last().field, *field);
            // Without a column header band only the field is added, and its caption cell cannot be
            // edited afterwards.
            if (header) {
                auto *heading = new TReportText(header);
                heading->setObjectName(freeName(d, QStringLiteral("txt") + name));
                d.InsertComponent(heading);
                heading->SetCaption(name);
                const TReportText *before = columns.isEmpty() ? nullptr : columns.last().heading;
                heading->SetRect(QRectF(left, before ? before->Rect().top() : 0, 25, before ? before->Rect().height() : 4));
                if (before)
                    copyFont(*before, *heading);
            }
            left += 26;
        }
    });
}

void ReportEditor::removeColumn()
{
    const int row = m_columns->currentRow();
    if (row < 0)
        return;
    change(None, [&](TReportDefinition &d) {
        const QList<Column> columns = columnsOf(d);
        if (row >= columns.size())
            return;
        // Deleting a null heading does nothing. Both pointers dangle from here on, which is
        // harmless only because the list ends with this lambda. The other columns stay in place,
        // so the removed one leaves a gap.
        delete columns.at(row).heading;
        delete columns.at(row).field;
    });
}

void ReportEditor::moveColumn(int by)
{
    const int row = m_columns->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= m_columns->rowCount())
        return;
    change(None, [&](TReportDefinition &d) {
        QList<Column> columns = columnsOf(d);
        if (to >= columns.size())
            return;
        // The columns keep their widths and the gaps between them; only their order changes.
        QList<double> gaps;
        // Take A from 0 to 20, B from 22 to 32 and C from 35 to 60: the gaps are 2 and 3. Moving A
        // right gives the order B, A, C; B goes to 0 to 10, A to 12 to 32 after the gap of 2, and
        // C stays at 35 after the gap of 3. The gaps belong to the positions, not to the columns.
        for (int i = 1; i < columns.size(); ++i)
            gaps << columns.at(i).field->Rect().left() - columns.at(i - 1).field->Rect().right();
        double left = columns.constFirst().field->Rect().left();
        columns.swapItemsAt(row, to);
        for (int i = 0; i < columns.size(); ++i) {
            const Column &c = columns.at(i);
            // The heading is shifted by the field's distance, not set to its left edge, so a
            // heading that is offset from its field remains so.
            const double shift = left - c.field->Rect().left();
            for (TReportElement *element : { static_cast<TReportElement *>(c.field), static_cast<TReportElement *>(c.heading) }) {
                if (element)
                    element->SetRect(element->Rect().translated(shift, 0));
            }
            left = c.field->Rect().right() + (i < gaps.size() ? gaps.at(i) : 0);
        }
    });
    // The selection follows the moved column at once, and the later rebuild keeps the current row,
    // so pressing the key again moves the same column further.
    m_columns->setCurrentCell(to, m_columns->currentColumn());
}

void ReportEditor::schedulePreview()
{
    m_previewTimer->start();
}

void ReportEditor::refreshPreview()
{
    // A direct call makes a pending run pointless, so the timer is stopped first.
    m_previewTimer->stop();
    // The old page goes before the query runs, so that a failure leaves an error on an empty sheet
    // and not a page that no longer matches the definition.
    m_preview.reset();
    m_previewError.clear();
    try {
        requireDesigner();
        // The run takes ownership of the definition it is given, so it gets a copy made through
        // the text, and the editor can go on changing its own.
        auto copy = TReportDefinition::fromText(m_definition->toText(), m_fileTitle);
        // Nobody asked for this run: a parameter without a value is told, not prompted for.
        std::unique_ptr<RowCursor> rows = m_designer->OpenQuery(*copy, false);
        auto run = std::make_unique<ReportRun>(std::move(copy), std::move(rows));
        run->advanceTo(1);
        // A failure while laying out is reported through error() and not only by exceptions, so
        // both ways have to be checked. The run is kept only when it succeeded.
        if (!run->error().isEmpty())
            m_previewError = run->error();
        else
            m_preview = std::move(run);
    } catch (const vcl::EAbort &) {
        m_previewError = tr("The preview was stopped.");
    } catch (const vcl::Exception &e) {
        m_previewError = e.Message();
    }
    m_pageError->setText(m_previewError);
    m_pageError->setVisible(!m_previewError.isEmpty());
    m_page->update();
}

const ReportDocument *ReportEditor::previewDocument() const
{
    // The pointer belongs to the current run and is valid only until the next refreshPreview().
    return m_preview ? &m_preview->document() : nullptr;
}

QString ReportEditor::previewError() const
{
    return m_previewError;
}

void ReportEditor::testQuery()
{
    m_rows->clear();
    m_rows->setRowCount(0);
    m_rows->setColumnCount(0);
    try {
        requireDesigner();
        // Runs the definition as it stands in the editor, unsaved changes included. The cursor
        // reads on from the database while the loop runs, so an error can also come after some
        // rows are already in the table; those stay visible beside the message.
        std::unique_ptr<RowCursor> rows = m_designer->OpenQuery(*m_definition);
        const QStringList columns = rows->columns();
        m_rows->setColumnCount(int(columns.size()));
        m_rows->setHorizontalHeaderLabels(columns);
        qint64 count = 0;
        while (rows->next()) {
            // Rows past the limit are counted but not stored, so a large result costs time and not
            // memory. With exactly 20 rows the plain count is shown; from 21 on, the text says
            // that only the first 20 are listed.
            if (count < rowsShown) {
                m_rows->insertRow(int(count));
                for (int c = 0; c < columns.size(); ++c)
                    m_rows->setItem(int(count), c, new QTableWidgetItem(rows->value(c).toString()));
            }
            ++count;
        }
        m_testResult->setStyleSheet(QString());
        // Portuguese counts none in words: its plural rule takes 0 for one.
        m_testResult->setText(count == 0 ? tr("No rows.")
                : count > rowsShown      ? tr("%n row(s); the first %1 below.", "", int(count)).arg(rowsShown)
                                         : tr("%n row(s).", "", int(count)));
    } catch (const vcl::EAbort &) {
        // A cancelled prompt is not an error, so the result line is simply emptied.
        m_testResult->setText(QString());
    } catch (const vcl::Exception &e) {
        m_testResult->setStyleSheet(QStringLiteral("color: #a00000"));
        m_testResult->setText(e.Message());
    }
}

// Returns why the report may not be saved, or an empty string when it may. Only the first problem
// found is named.
QString ReportEditor::refusal()
{
    QStringList columns;
    try {
        requireDesigner();
        columns = m_designer->OpenQuery(*m_definition)->columns();
    } catch (const vcl::EAbort &) {
        // A cancelled prompt is passed on and ends save() as well; the general handler below would
        // otherwise present it as a query that does not run.
        throw;
    } catch (const vcl::Exception &e) {
        return tr("The report cannot be saved: its query does not run.\n%1").arg(e.Message());
    }
    // This covers totals and fields in every band, not just the columns in the table, so a total
    // over a field that the query no longer returns blocks saving too.
    for (const TReportField *field : printedFields(*m_definition)) {
        if (!columns.contains(field->FieldName(), Qt::CaseInsensitive))
            return tr("The report cannot be saved: the column \"%1\" shows the field \"%2\", which the query does "
                      "not return.")
                .arg(columnName(*m_definition, *field), field->FieldName());
    }
    return QString();
}

bool ReportEditor::save()
{
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, windowTitle(), refused);
        return false;
    }
    // A failed write raises and skips the lines below: the editor stays marked as modified, and
    // nobody is told of a save that did not happen. False is returned only for a refusal.
    saveReport(m_folder, m_fileTitle, *m_definition);
    // Marking the stack clean also updates the caption through cleanChanged, so it needs no call
    // here.
    m_undo->setClean();
    Q_EMIT saved(m_fileTitle);
    return true;
}

void ReportEditor::requireDesigner() const
{
    // Called ahead of the uses of m_designer that need the query. Since refusal() is one of them,
    // a report can no longer be saved once the designer is gone. The error is raised as
    // EDatabaseError so that the preview and the test show it like any failed query.
    if (!m_designer)
        throw vcl::EDatabaseError(tr("The report screen was closed: its filters are gone, and the query has no "
                                     "values to run with."));
}

bool ReportEditor::isModified() const
{
    // The stack's position decides, not the text: undoing back to the last save counts as
    // unmodified, while retyping the same text by hand does not.
    return !m_undo->isClean();
}

QString ReportEditor::definitionText() const
{
    return m_definition->toText();
}

void ReportEditor::updateCaption()
{
    setWindowTitle(tr("Edit report: %1").arg(m_fileTitle) + (isModified() ? QStringLiteral(" *") : QString()));
}

void ReportEditor::closeEvent(QCloseEvent *event)
{
    // Reached for the Close button and for the window's own close control alike. The question has
    // No as its default answer, and anything but a confirmation keeps the editor open with its
    // changes.
    if (isModified()
        && !vcl::DialogService::instance().confirm(windowTitle(),
            tr("The changes to \"%1\" are not saved. Close and lose them?").arg(m_fileTitle), vcl::DefaultAnswer::No)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace report
