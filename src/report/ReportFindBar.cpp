/*
 * Searches the previewed document for a text and marks one hit at a time. Buttons, Enter and F3
 * all end in find(), which picks a starting point, runs a ReportSearch and passes the result to
 * mark(). That keeps the hit, turns to its page, scrolls there and asks for a repaint, in which
 * paintHighlight() draws it. The last hit and its needle outlive each search and the closing of
 * the bar, so the next search can go on from them.
 */
#include "report/ReportFindBar.h"

#include "report/ReportPreview.h"
#include "vcl/kernel/SysUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>

namespace report {

ReportFindBar::ReportFindBar(ReportPreview *preview, QScrollArea *scroll)
    : QWidget(preview)
    , m_preview(preview)
    , m_scroll(scroll)
    , m_action(new QAction(tr("Find"), preview))
    , m_edit(new QLineEdit(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    m_action->setObjectName(QStringLiteral("actFind"));
    m_action->setShortcut(QKeySequence::Find);
    m_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_action->setToolTip(tr("Find a text in the report (Ctrl+F)"));
    // On the preview as well as its toolbar, so that Ctrl+F works wherever the focus is in it.
    preview->addAction(m_action);
    connect(m_action, &QAction::triggered, this, [this] { vcl::EventGuard::run([this] { open(); }); });

    m_edit->setObjectName(QStringLiteral("edtFind"));
    m_edit->setPlaceholderText(tr("Text to find"));
    m_edit->setClearButtonEnabled(true);
    // The filter sees Enter and Esc before the line edit handles them.
    m_edit->installEventFilter(this);
    m_status->setObjectName(QStringLiteral("lblFindStatus"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(new QLabel(tr("Find:"), this));
    layout->addWidget(m_edit, 1);
    auto button = [&](const QString &text, const char *name, void (ReportFindBar::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // A click leaves the focus in the text, so that Enter goes on searching.
        b->setFocusPolicy(Qt::NoFocus);
        connect(
            b, &QPushButton::clicked, this, [this, slot] { vcl::EventGuard::run([this, slot] { (this->*slot)(); }); });
        layout->addWidget(b);
    };
    button(tr("Next"), "btnFindNext", &ReportFindBar::findNext);
    button(tr("Previous"), "btnFindPrevious", &ReportFindBar::findPrevious);
    // The status gets twice the text field's share of the spare width.
    layout->addWidget(m_status, 2);
    button(tr("Close"), "btnFindClose", &ReportFindBar::dismiss);

    // F3 goes on searching wherever the focus is in the preview, the bar open or not.
    const std::pair<QKeySequence, SearchDirection> keys[] = { { QKeySequence(Qt::Key_F3), SearchDirection::Forward },
        { QKeySequence(Qt::SHIFT | Qt::Key_F3), SearchDirection::Backward } };
    for (const auto &[key, direction] : keys) {
        auto *shortcut = new QShortcut(key, preview);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Copied, not captured: clang 14 cannot capture a structured binding.
        connect(shortcut, &QShortcut::activated, this,
            [this, to = direction] { vcl::EventGuard::run([this, to] { find(to); }); });
    }
    // Hidden explicitly, so that showing the preview doesn't show the bar too; find() and
    // paintHighlight() test this state through isHidden().
    hide();
}

void ReportFindBar::open()
{
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // A hit kept from before the bar was closed gets its highlight back with this repaint.
    m_scroll->widget()->update();
}

void ReportFindBar::dismiss()
{
    // Only the highlight goes: m_hit stays, and F3 can continue from it.
    hide();
    m_status->clear();
    m_preview->setFocus(Qt::OtherFocusReason);
    m_scroll->widget()->update();
}

void ReportFindBar::find(SearchDirection direction)
{
    // A closed bar that still holds a text opens and searches in one go; without a text it only
    // opens and waits for input.
    if (isHidden() || m_edit->text().isEmpty()) {
        open();
        if (m_edit->text().isEmpty())
            return;
    }
    const ReportSearch search(m_edit->text());
    // On from the hit marked while its page is the one shown; from the page shown otherwise.
    const int page = m_preview->currentPage();
    // With a hit on page 2 and page 2 shown, the search continues from that hit; after the user
    // turns to page 5 or changes the needle, it starts at the edge of the page shown.
    const SearchHit from
        = m_hit.isValid() && m_hit.page == page && m_searched == search.needle() ? m_hit : SearchHit::pageEdge(page);
    const SearchHit hit = search.find(m_preview->document(), from, direction);
    m_searched = search.needle();
    m_status->setText(hit.isValid() ? QString() : tr("Text not found."));
    // A failed search passes its invalid hit on too, which removes the old highlight and makes the
    // next search start from the page edge.
    mark(hit);
}

void ReportFindBar::mark(const SearchHit &hit)
{
    m_hit = hit;
    QWidget *view = m_scroll->widget();
    if (hit.isValid()) {
        m_preview->setCurrentPage(hit.page);
        // Converts page units to view pixels, taking the page to fill the view's width. A page 600
        // wide in a view of 900 gives 1.5, so a hit at x 100, 40 wide, covers 150 to 210. A page
        // without width gets 1 instead of a division by zero.
        const double scale
            = m_preview->document().pageSize.width() > 0 ? view->width() / m_preview->document().pageSize.width() : 1;
        const QRectF marked(hit.rect.topLeft() * scale, hit.rect.size() * scale);
        const QPoint centre = marked.center().toPoint();
        // The margins are half the hit plus 24 pixels, measured from its centre: for a hit 60
        // wide, 54 to each side, which leaves 24 clear around it.
        m_scroll->ensureVisible(centre.x(), centre.y(), int(marked.width() / 2) + 24, int(marked.height() / 2) + 24);
    }
    view->update();
}

void ReportFindBar::paintHighlight(QPainter &painter, int page, const QRectF &sheet, QSizeF pageSize) const
{
    if (isHidden() || !m_hit.isValid() || m_hit.page != page || pageSize.width() <= 0)
        return;
    // Unlike in mark(), the sheet may lie anywhere in the painter's coordinates, so its corner is
    // added: at x 50 with a scale of 2, a hit at 100 starts at 250.
    const double scale = sheet.width() / pageSize.width();
    const QRectF marked(sheet.topLeft() + m_hit.rect.topLeft() * scale, m_hit.rect.size() * scale);
    // The partial alpha lets the text show through.
    painter.fillRect(marked, QColor(255, 190, 0, 110));
}

bool ReportFindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the text closes the bar, also while the preview's own Esc would stop a layout.
    if (watched == m_edit && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press instead of a
        // shortcut; the KeyPress branch below then closes the bar.
        event->accept();
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            vcl::EventGuard::run([&] {
                find(key->modifiers() & Qt::ShiftModifier ? SearchDirection::Backward : SearchDirection::Forward);
            });
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace report
