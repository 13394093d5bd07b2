#pragma once

#include "report/ReportDesigner.h"
#include "report/report_export.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QUndoStack;

namespace report {

class ReportRun;
class TReportDefinition;
struct ReportDocument;

// Edits one stored report: its settings beside its first page, laid out again after each change.
// The query runs through the screen's designer dialog, with the values of the screen's filters as
// Preview binds them. Every change is a step of the undo stack; saving checks that the query runs
// and returns every field the report prints, and writes the file whole or not at all.
class REPORT_EXPORT ReportEditor : public QWidget
{
    Q_OBJECT
public:
    // `title` is the file's title in the designer's folder; EReadError when it cannot be read.
    ReportEditor(TReportDesignerDialog *designer, const QString &title, QWidget *parent = nullptr);
    ~ReportEditor() override;

    // Opens an editor in a window of the host's MDI area (a window of its own without one).
    static ReportEditor *open(TReportDesignerDialog *designer, const QString &title);

    QString fileTitle() const { return m_fileTitle; }
    QUndoStack *undoStack() const { return m_undo; }
    bool isModified() const;
    // The definition as it stands, in the stored notation.
    QString definitionText() const;
    // The first page as last laid out; null when it could not be (previewError() says why).
    const ReportDocument *previewDocument() const;
    QString previewError() const;

    // Checks and writes the report; false after telling the user what stopped it.
    bool save();

Q_SIGNALS:
    void saved(const QString &fileTitle);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SnapshotCommand;

    void buildWidgets();
    // Makes one change to the definition as an undo step; consecutive changes of one setting
    // (`setting` above zero) merge into one step.
    void change(int setting, const std::function<void(TReportDefinition &)> &edit);
    // Puts the definition back as it was in `text` (an undo or redo).
    void restore(const QString &text);
    void showDefinition();
    void schedulePreview();
    void refreshPreview();
    void testQuery();
    void updateCaption();
    void showColumns();
    // The column cell the user changed, applied to the field and its heading.
    void columnEdited(int row, int column);
    void addColumns();
    void removeColumn();
    // Moves the current column `by` places left or right, the columns after it laid out again.
    void moveColumn(int by);
    // Why the definition cannot be saved, naming the column at fault; empty when it can.
    QString refusal();
    // Raises EDatabaseError once the screen that ran the query is gone.
    void requireDesigner() const;

    // The screen's, gone when the screen closes before the editor.
    QPointer<TReportDesignerDialog> m_designer;
    QString m_folder;
    QString m_fileTitle;
    std::unique_ptr<TReportDefinition> m_definition;
    std::unique_ptr<ReportRun> m_preview;
    QString m_previewError;
    QUndoStack *m_undo;
    QTimer *m_previewTimer;
    bool m_showing = false;

    QLineEdit *m_title = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QPlainTextEdit *m_sql = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_testResult = nullptr;
    QTableWidget *m_rows = nullptr;
    QLabel *m_params = nullptr;
    QTableWidget *m_columns = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_pageError = nullptr;
};

} // namespace report
