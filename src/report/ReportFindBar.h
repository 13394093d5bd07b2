#pragma once

#include "report/ReportSearch.h"
#include "report/report_export.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPainter;
class QScrollArea;

namespace report {

class ReportPreview;

// The preview's find bar: a text, Next and Previous (Enter, F3; with Shift backwards), the page
// of the hit shown with the hit marked, and "not found" said in the bar itself. Esc closes it and
// gives the focus back to the page.
class REPORT_EXPORT ReportFindBar : public QWidget
{
    Q_OBJECT
public:
    ReportFindBar(ReportPreview *preview, QScrollArea *scroll);

    // "Find" with Ctrl+F, for the preview's toolbar; it opens the bar.
    QAction *action() const { return m_action; }
    void open();
    void dismiss();
    void findNext() { find(SearchDirection::Forward); }
    void findPrevious() { find(SearchDirection::Backward); }

    // The hit marked on its page; invalid when none.
    const SearchHit &hit() const { return m_hit; }
    // Marks the hit over the page drawn in `sheet`, when it is that page's and the bar is open.
    void paintHighlight(QPainter &painter, int page, const QRectF &sheet, QSizeF pageSize) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(SearchDirection direction);
    void mark(const SearchHit &hit);

    ReportPreview *m_preview;
    QScrollArea *m_scroll;
    QAction *m_action;
    QLineEdit *m_edit;
    QLabel *m_status;
    SearchHit m_hit;
    QString m_searched; // the text m_hit was found for
};

} // namespace report
