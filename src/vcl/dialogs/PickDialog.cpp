#include "vcl/dialogs/PickDialog.h"

#include "vcl/dialogs/Dialogs.h"
#include "vcl/dialogs/ModelPickList.h"
#include "vcl/dialogs/PickViewModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vcl {

namespace {

QStringList pastedCodes(const QString &text)
{
    QStringList codes;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString code = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

} // namespace

PickDialog::PickDialog(const PickRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_marks(request.preselectedKeys)
    , m_multi(request.multiSelect)
{
    setWindowTitle(request.title.isEmpty() ? QCoreApplication::applicationName() : request.title);
    if (request.list) {
        m_list = request.list;
    } else {
        m_ownList = std::make_unique<ModelPickList>(request.model, request.columns, request.headings, request.widths,
            request.keyColumn >= 0 ? request.keyColumn : request.columns.value(0, 0));
        m_list = m_ownList.get();
    }

    auto *layout = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(m_multi ? tr("Filter (paste a column of codes to mark them)") : tr("Search"));
    m_filter->installEventFilter(this);
    m_filter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_filter, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The standard menu, with Paste going where a pasted column of codes is understood.
        std::unique_ptr<QMenu> menu(m_filter->createStandardContextMenu());
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            paste->disconnect();
            connect(paste, &QAction::triggered, this, [this] {
                const QString text = QGuiApplication::clipboard()->text();
                if (m_multi && pastedCodes(text).size() > 1)
                    markPastedCodes(text);
                else
                    m_filter->paste();
            });
        }
        menu->exec(m_filter->mapToGlobal(at));
    });
    layout->addWidget(m_filter);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("rows"));
    m_viewModel = new PickViewModel(m_list, m_multi ? &m_marks : nullptr, this);
    m_view->setModel(m_viewModel);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);

    auto *bottom = new QHBoxLayout;
    auto addButton = [&](const QString &caption, const QString &name, auto slot) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        bottom->addWidget(button);
    };
    if (m_multi) {
        addButton(tr("&All"), QStringLiteral("all"), [this] { markAll(); });
        addButton(tr("&None"), QStringLiteral("none"), [this] { markNone(); });
        addButton(tr("&Invert"), QStringLiteral("invert"), [this] { invertMarks(); });
    }
    bottom->addStretch(1);
    // The counts and the status on a line of their own, the status wrapped: a message naming
    // codes is read whole, however narrow the dialog.
    auto *info = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(m_count, 0, Qt::AlignTop);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->addWidget(m_status, 1);
    layout->addLayout(info);
    auto *buttons = new QDialogButtonBox(this);
    // Qt's own buttons, so that their captions come from Qt's translations.
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setFocusPolicy(Qt::NoFocus);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // A double-click picks the row, or with several to pick toggles its mark.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_multi)
            toggleMark(index.row());
        else
            accept();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { filterChanged(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        // Moving elsewhere ends following the end.
        if (!m_movingToEnd && now.row() != m_viewModel->rowCount() - 1)
            m_followEnd = false;
    });
    // Rows arriving above the first row shown (before the last rows read apart, or the selection
    // listed first) would push what the user reads out of sight: the view keeps that row on top,
    // or stays at the bottom when it was there.
    connect(m_viewModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &parent, int first, int) {
            const int top = m_view->rowAt(0);
            m_keepOnTop = !parent.isValid() && !m_followEnd && top > 0 && first <= top ? top : -1;
            const QScrollBar *bar = m_view->verticalScrollBar();
            m_keepAtBottom = m_keepOnTop >= 0 && bar->value() == bar->maximum();
        });
    connect(m_viewModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (m_followEnd) {
            goToEnd();
        } else if (m_keepOnTop >= 0) {
            // The scroll range follows the rows only once the view is laid out again.
            m_view->doItemsLayout();
            if (m_keepAtBottom)
                m_view->scrollToBottom();
            else
                m_view->scrollTo(
                    m_viewModel->index(m_keepOnTop + last - first + 1, 0), QAbstractItemView::PositionAtTop);
        }
        m_keepOnTop = -1;
    });
    connect(m_viewModel, &QAbstractItemModel::modelReset, this, [this] { m_followEnd = false; });
    connect(m_viewModel, &PickViewModel::marksChanged, this, [this] { updateCount(); });
    connect(m_viewModel, &PickViewModel::searchProgressed, this, [this] { updateCount(); });
    connect(m_viewModel, &PickViewModel::firstMatchShown, this,
        [this] { m_view->setCurrentIndex(m_viewModel->index(0, 0)); });
    connect(m_list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        if (!parent.isValid())
            rowsArrived(first, last);
    });
    connect(m_list, &PickList::finished, this, [this] {
        dropTail();
        const QString error = m_list->LoadError();
        if (!error.isEmpty()) {
            m_status->setText(error);
            m_status->setProperty("sticky", true);
        }
        updateCount();
    });
    connect(m_list, &PickList::tailArrived, this, [this] { tailArrived(); });
    connect(m_view->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        // Scrolled to the bottom while rows still arrive: the last rows are read apart too.
        const QScrollBar *bar = m_view->verticalScrollBar();
        if (bar->sliderPosition() >= bar->maximum() && m_list->Loading() && m_filter->text().trimmed().isEmpty())
            m_scrolledToEnd = m_list->ReadTail();
    });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
        m_marks.clear();
        m_viewModel->dropTail();
        m_viewModel->setFilter(m_filter->text());
    });

    if (m_list->rowCount() > 0)
        rowsArrived(0, m_list->rowCount() - 1);
    if (m_multi) {
        for (int row : request.preselected)
            m_marks.setMark(row, true);
    }
    const int current = request.current >= 0 ? request.current : request.preselected.value(0, -1);
    if (!m_multi && current >= 0) {
        // The current row may lie beyond the rows a lazy model has read so far.
        while (current >= m_list->rowCount() && m_list->canFetchMore(QModelIndex())) {
            const int before = m_list->rowCount();
            m_list->fetchMore(QModelIndex());
            if (m_list->rowCount() == before)
                break;
        }
        m_current = current;
    }
    if (m_current >= 0 && m_current < m_viewModel->rowCount()) {
        m_view->setCurrentIndex(m_viewModel->index(m_current, 0));
        m_view->scrollTo(m_viewModel->index(m_current, 0), QAbstractItemView::PositionAtCenter);
    } else if (m_viewModel->rowCount() > 0) {
        m_view->setCurrentIndex(m_viewModel->index(0, 0));
    }
    sizeColumns();
    updateCount();
    int width = 40;
    for (int c = 0; c < m_list->columnCount(); ++c)
        width += m_view->columnWidth(c);
    resize(std::clamp(width, 420, 1000), 460);
    m_filter->setFocus();
}

PickDialog::~PickDialog() = default;

int PickDialog::listRow(int viewRow) const
{
    return m_viewModel->listRow(viewRow);
}

int PickDialog::shownRows() const
{
    return m_viewModel->rowCount();
}

bool PickDialog::isMarked(int listRow) const
{
    return m_marks.isMarked(listRow);
}

int PickDialog::markedCount() const
{
    return m_marks.count() + m_marks.tailCount(m_viewModel->tailKeys());
}

// End while rows still arrive: the last rows, read apart, are shown at once when the list can
// read them; else the last row read is current and stays so as rows arrive.
void PickDialog::endAsked()
{
    if (m_list->Loading() && m_filter->text().trimmed().isEmpty())
        m_list->ReadTail();
    goToEnd();
    m_followEnd = m_list->Loading() || searching();
}

void PickDialog::tailArrived()
{
    std::vector<QString> keys;
    keys.reserve(size_t(m_list->TailRows()));
    for (int row = 0; row < m_list->TailRows(); ++row)
        keys.push_back(m_list->TailKey(row));
    m_viewModel->showTail(std::move(keys));
    if (m_followEnd)
        goToEnd();
    else if (m_scrolledToEnd)
        m_view->scrollToBottom();
    m_scrolledToEnd = false;
    updateCount();
}

// Every row is here: the last rows read apart give way to the same rows of the list, their
// marks and the current row going over by key.
void PickDialog::dropTail()
{
    const std::vector<QString> keys = m_viewModel->tailKeys();
    if (keys.empty())
        return;
    const int currentTail = m_viewModel->tailRow(m_view->currentIndex().row());
    const int rows = m_list->rowCount();
    auto rowOf = [&](size_t i) {
        // Where the key stands when nothing changed between the two reads; else looked for.
        const int guess = rows - int(keys.size()) + int(i);
        if (guess >= 0 && m_list->Key(guess) == keys[i])
            return guess;
        for (int row = rows - 1; row >= 0; --row) {
            if (m_list->Key(row) == keys[i])
                return row;
        }
        return -1;
    };
    m_marks.dropTail(keys, rowOf);
    const int current = currentTail >= 0 ? rowOf(size_t(currentTail)) : -1;
    {
        const QScopedValueRollback moving(m_movingToEnd, true);
        m_viewModel->dropTail();
        if (currentTail >= 0) {
            const int viewRow = current >= 0 ? m_viewModel->viewRowOf(current) : m_viewModel->rowCount() - 1;
            const QModelIndex at = m_viewModel->index(viewRow, std::max(m_view->currentIndex().column(), 0));
            m_view->setCurrentIndex(at);
            m_view->scrollTo(at);
        }
    }
    m_viewModel->refreshChecks();
}

bool PickDialog::searching() const
{
    return m_viewModel->searching();
}

void PickDialog::toggleMark(int viewRow)
{
    const QModelIndex check = m_viewModel->index(viewRow, 0);
    if (!check.isValid() || !(m_viewModel->flags(check) & Qt::ItemIsUserCheckable))
        return;
    const bool marked = m_viewModel->data(check, Qt::CheckStateRole).toInt() == Qt::Checked;
    m_viewModel->setData(check, marked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void PickDialog::rowsArrived(int first, int last)
{
    m_viewModel->arrived(last, m_marks.arrived(first, last, [this](int row) { return m_list->Key(row); }));
    if (!m_columnsSized)
        sizeColumns();
    updateCount();
}

// Columns as wide as their heading and the widest text of the first rows: measuring every row
// of a large list would cost more than it tells.
void PickDialog::sizeColumns()
{
    const int rows = std::min(m_list->rowCount(), 200);
    if (rows == 0 && m_list->Loading())
        return;
    const QFontMetrics metrics = m_view->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics headerMetrics = m_view->horizontalHeader()->fontMetrics();
    const int check = m_multi ? m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8 : 0;
    for (int c = 0; c < m_list->columnCount(); ++c) {
        int width = headerMetrics.horizontalAdvance(m_list->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < rows; ++r)
            width = std::max(width, metrics.horizontalAdvance(m_list->index(r, c).data().toString()));
        width = std::min(width, 60 * digit) + 16 + (c == 0 ? check : 0);
        m_view->setColumnWidth(c, width);
    }
    m_columnsSized = rows > 0;
}

void PickDialog::goToEnd()
{
    const int rows = m_viewModel->rowCount();
    if (rows == 0)
        return;
    const QScopedValueRollback moving(m_movingToEnd, true);
    m_view->setCurrentIndex(m_viewModel->index(rows - 1, std::max(m_view->currentIndex().column(), 0)));
    m_view->scrollToBottom();
}

void PickDialog::updateCount()
{
    const bool filtered = !m_filter->text().trimmed().isEmpty();
    QString count;
    if (m_multi)
        count = tr("%L1 of %L2 marked").arg(markedCount()).arg(m_list->rowCount() + int(m_viewModel->tailKeys().size()));
    if (filtered)
        count += (count.isEmpty() ? QString() : QStringLiteral(" · ")) + tr("%Ln row(s) found", nullptr, shownRows());
    else if (!m_multi)
        count = tr("%Ln row(s)", nullptr, shownRows());
    m_count->setText(count);
    if (m_list->Loading() && !m_list->canFetchMore(QModelIndex()))
        m_status->setText(tr("Loading... %Ln row(s) read", nullptr, m_list->rowCount()));
    else if (m_viewModel->searching())
        m_status->setText(tr("Searching..."));
    else if (filtered && m_viewModel->rowCount() == 0)
        m_status->setText(tr("No row contains the text searched for."));
    else if (m_status->property("sticky").toBool())
        return;
    else
        m_status->clear();
}

void PickDialog::filterChanged()
{
    m_status->setProperty("sticky", false);
    m_viewModel->setFilter(m_filter->text());
    if (m_viewModel->rowCount() > 0 && !m_view->currentIndex().isValid())
        m_view->setCurrentIndex(m_viewModel->index(0, 0));
    updateCount();
}

// "Todos", "Nenhum" and "Inverter" act on the rows shown: the filtered ones, or the whole list,
// including the rows still to arrive.
void PickDialog::applyToShown(PickMarks::Change how)
{
    if (m_filter->text().trimmed().isEmpty()) {
        m_marks.changeAll(how, m_viewModel->tailKeys());
    } else {
        for (int viewRow = 0; viewRow < m_viewModel->rowCount(); ++viewRow)
            m_marks.change(m_viewModel->listRow(viewRow), how);
    }
    m_viewModel->refreshChecks();
    updateCount();
}

void PickDialog::markAll()
{
    applyToShown(PickMarks::Change::All);
}

void PickDialog::markNone()
{
    applyToShown(PickMarks::Change::None);
}

void PickDialog::invertMarks()
{
    applyToShown(PickMarks::Change::Invert);
}

int PickDialog::markPastedCodes(const QString &text)
{
    QStringList codes = pastedCodes(text);
    codes.removeDuplicates();
    const QSet<QString> wanted(codes.begin(), codes.end());
    // Every row must be here to tell which codes exist.
    m_list->WaitForAll();
    const int rows = m_list->rowCount();
    // A column copied from a spreadsheet may hold any column the user sees, not only the key: the
    // codes go by the key when it holds them all, else by the column that holds the most of them,
    // the key first on a tie.
    auto cell = [this](int row, int column) {
        return (column < 0 ? m_list->Key(row) : m_list->index(row, column).data().toString()).trimmed();
    };
    int column = -1;
    QSet<QString> found;
    for (int c = -1; c < m_list->columnCount() && found.size() < wanted.size(); ++c) {
        QSet<QString> here;
        for (int row = 0; row < rows; ++row) {
            if (const QString value = cell(row, c); wanted.contains(value))
                here.insert(value);
        }
        if (here.size() > found.size()) {
            column = c;
            found = std::move(here);
        }
    }
    if (!found.isEmpty()) {
        for (int row = 0; row < rows; ++row) {
            if (found.contains(cell(row, column)))
                m_marks.setMark(row, true);
        }
    }
    m_viewModel->refreshChecks();

    QStringList missing;
    for (const QString &code : std::as_const(codes)) {
        if (!found.contains(code))
            missing << code;
    }
    QString message = found.isEmpty() ? QString() : tr("%n pasted code(s) marked.", nullptr, int(found.size()));
    if (!missing.isEmpty()) {
        // The codes not found, as many as a line or two can take; the rest counted.
        constexpr int Named = 10;
        QStringList named;
        for (const QString &code : missing.mid(0, Named))
            named << (code.size() > 30 ? code.left(29) + QChar(0x2026) : code);
        QString list = named.join(QStringLiteral(", "));
        if (missing.size() > Named)
            list += tr(" and %n more", nullptr, int(missing.size()) - Named);
        message = found.isEmpty()
            ? tr("No pasted code is in the list: %1").arg(list)
            : message + QLatin1Char(' ') + tr("%n not in the list: %1", nullptr, int(missing.size())).arg(list);
    }
    m_status->setText(message);
    m_status->setProperty("sticky", true);
    updateCount();
    return int(found.size());
}

QList<int> PickDialog::pickedRows() const
{
    QList<int> rows;
    if (m_multi) {
        for (int row : m_viewModel->markedInOrder())
            rows << row;
    } else {
        const int row = m_viewModel->listRow(m_view->currentIndex().row());
        if (row >= 0)
            rows << row;
    }
    return rows;
}

void PickDialog::done(int result)
{
    // The answer names every marked row: rows still to arrive may be marked too.
    // So does a last row read apart that is current: the list's own row stands for it.
    const bool tailCurrent = m_viewModel->tailRow(m_view->currentIndex().row()) >= 0;
    if (result == Accepted && m_list->Loading()
        && (m_multi ? m_marks.marksRowsToCome(m_viewModel->tailKeys()) : tailCurrent)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_list->WaitForAll();
        QApplication::restoreOverrideCursor();
    }
    QDialog::done(result);
}

bool PickDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_filter) {
        if (key->matches(QKeySequence::Paste) && m_multi) {
            const QString text = QGuiApplication::clipboard()->text();
            if (pastedCodes(text).size() > 1) {
                markPastedCodes(text);
                return true;
            }
            return false;
        }
        // Moving through the rows works from the filter box; Home and End too while it is empty.
        const bool moves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
            || key->key() == Qt::Key_PageDown
            || ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
                && (m_filter->text().isEmpty() || key->modifiers() & Qt::ControlModifier));
        // Up or Down into the list stops on the row highlighted there (the first match of a
        // filter), so that Space marks the row the user sees.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && m_view->currentIndex().isValid()) {
            m_view->setFocus();
            return true;
        }
        if (moves) {
            m_view->setFocus();
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier, key->text());
            QApplication::sendEvent(m_view, &copy);
            return true;
        }
        return false;
    }
    if (watched == m_view) {
        // Home and End go to the first and last row, not column: a row is what one picks.
        if (key->key() == Qt::Key_End) {
            endAsked();
            return true;
        }
        if (key->key() == Qt::Key_Home && !(key->modifiers() & Qt::ControlModifier)) {
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ControlModifier);
            QApplication::sendEvent(m_view, &copy);
            return true;
        }
        if (key->key() == Qt::Key_Space && m_multi) {
            if (m_view->currentIndex().isValid())
                toggleMark(m_view->currentIndex().row());
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            m_filter->setFocus();
            m_filter->backspace();
            return true;
        }
        // Typing in the list goes on in the filter box.
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_filter->setFocus();
            m_filter->insert(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vcl
