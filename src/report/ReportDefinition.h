#pragma once

#include "report/report_export.h"
#include "vcl/data/Db.h"
#include "vcl/kernel/Alignment.h"
#include "vcl/kernel/Classes.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <memory>

// A report definition is stored in the same notation as the screens, one file per title:
//
//   object rptOrcamentos: TReportDefinition
//     Title = 'Orçamentos por data do evento'
//     PaperSize = psA4                      (psA4, psLetter, psLegal)
//     Orientation = poPortrait              (poPortrait, poLandscape)
//     LeftMargin = 10.0                     (margins in millimetres)
//     EmptyText = 'Nenhum orçamento para estes filtros.'   (printed when the query gives no rows)
//     object qryRelatorio: TReportQuery
//       SQL.Strings = ( 'SELECT ... WHERE O.CDFILIAL = :P_CDFILIAL' ... )
//       Params = < item Name = 'P_DTINICIAL' DataType = ftDateTime end ... >
//       ListParams.Strings = ( 'P_CLIENTE' )   (each stands alone inside IN (...))
//     end
//     object bndDetalhe: TReportBand
//       BandType = btDetail                 (btTitle, btPageHeader, btColumnHeader, btGroupHeader,
//       Height = 5.0                          btGroupFooter, btDetail, btSummary, btPageFooter)
//       object fldNumero: TReportField
//         Left = 0.0  Top = 0.0  Width = 20.0  Height = 4.5   (millimetres, within the band)
//         FieldName = 'NRORCAEVENTO'  DisplayFormat = '#,##0.00'  Alignment = taRightJustify
//         Font.Name = 'DejaVu Sans'  Font.Size = 8.0  Font.Style = [fsBold]
//         WordWrap = True                     (further lines rather than an ellipsis)
//         MaxLines = 3                        (at most, the last one with an ellipsis)
//       end
//     end
//   end
//
// Elements: TReportText (Caption), TReportField (FieldName, DisplayFormat), TReportTotal (tkSum or
// tkCount of FieldName: per group in a group footer, per report anywhere else), TReportSystem
// (sdPageNumber, sdPageCount, sdPageOfPages, sdPrintDate) and TReportShape (shHorizontalLine,
// shVerticalLine, shRectangle). A group header and its footer share one GroupExpression, a field
// name; groups nest in the order their headers are listed.

namespace report {

class REPORT_EXPORT TReportEnums
{
    Q_GADGET
public:
    enum TPaperSize { psA4, psLetter, psLegal };
    Q_ENUM(TPaperSize)
    enum TPageOrientation { poPortrait, poLandscape };
    Q_ENUM(TPageOrientation)
    enum TBandType {
        btTitle,
        btPageHeader,
        btColumnHeader,
        btGroupHeader,
        btGroupFooter,
        btDetail,
        btSummary,
        btPageFooter,
    };
    Q_ENUM(TBandType)
    enum TTotalKind { tkSum, tkCount };
    Q_ENUM(TTotalKind)
    enum TSystemData { sdPageNumber, sdPageCount, sdPageOfPages, sdPrintDate };
    Q_ENUM(TSystemData)
    enum TShapeKind { shHorizontalLine, shVerticalLine, shRectangle };
    Q_ENUM(TShapeKind)
    enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
};
using TPaperSize = TReportEnums::TPaperSize;
using TPageOrientation = TReportEnums::TPageOrientation;
using TBandType = TReportEnums::TBandType;
using TTotalKind = TReportEnums::TTotalKind;
using TSystemData = TReportEnums::TSystemData;
using TShapeKind = TReportEnums::TShapeKind;
using TFontStyles = TReportEnums::TFontStyles;

// The font of one element, in points.
class REPORT_EXPORT TReportFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(double Size MEMBER m_size)
    Q_PROPERTY(report::TReportEnums::TFontStyles Style MEMBER m_style)
public:
    explicit TReportFont(QObject *parent = nullptr);
    QString Name() const { return m_name; }
    double Size() const { return m_size; }
    TFontStyles Style() const { return m_style; }
    void SetName(const QString &name) { m_name = name; }
    void SetSize(double size) { m_size = size; }
    void SetStyle(TFontStyles style) { m_style = style; }

private:
    QString m_name = QStringLiteral("DejaVu Sans");
    double m_size = 8;
    TFontStyles m_style;
};

// The report's query: its SQL text, the declared type of each parameter, and the parameters that
// receive a selection of keys.
class REPORT_EXPORT TReportQuery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings *SQL READ SQL)
    Q_PROPERTY(vcl::TParams *Params READ Params)
    Q_PROPERTY(vcl::TStrings *ListParams READ ListParams)
public:
    explicit TReportQuery(QObject *parent = nullptr);
    vcl::TStrings *SQL() const { return m_sql; }
    vcl::TParams *Params() const { return m_params; }
    vcl::TStrings *ListParams() const { return m_listParams; }
    bool IsListParam(const QString &name) const;

private:
    vcl::TStrings *m_sql;
    vcl::TParams *m_params;
    vcl::TStrings *m_listParams;
};

class TReportElement;

class REPORT_EXPORT TReportBand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(report::TReportEnums::TBandType BandType MEMBER m_bandType)
    Q_PROPERTY(double Height MEMBER m_height)
    Q_PROPERTY(QString GroupExpression MEMBER m_groupExpression)
public:
    explicit TReportBand(QObject *parent = nullptr);
    TBandType BandType() const { return m_bandType; }
    void SetBandType(TBandType type) { m_bandType = type; }
    double Height() const { return m_height; }
    void SetHeight(double height) { m_height = height; }
    QString GroupExpression() const { return m_groupExpression; }
    void SetGroupExpression(const QString &expression) { m_groupExpression = expression; }
    QList<TReportElement *> Elements() const;

private:
    TBandType m_bandType = TReportEnums::btDetail;
    double m_height = 5;
    QString m_groupExpression;
};

// A printable element; its rectangle is in millimetres from the band's top left corner.
class REPORT_EXPORT TReportElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Left MEMBER m_left)
    Q_PROPERTY(double Top MEMBER m_top)
    Q_PROPERTY(double Width MEMBER m_width)
    Q_PROPERTY(double Height MEMBER m_height)
    Q_PROPERTY(vcl::TAlignmentEnums::TAlignment Alignment MEMBER m_alignment)
    Q_PROPERTY(report::TReportFont *Font READ Font)
    // A text too long for its width goes on further lines, the band growing to hold them; without
    // it the text is shortened with an ellipsis. A number is neither: too wide, it fills its box
    // with '#'. Shapes have no text.
    Q_PROPERTY(bool WordWrap MEMBER m_wordWrap)
    // The most lines a wrapped text takes; the last one of a longer text ends in an ellipsis.
    Q_PROPERTY(int MaxLines MEMBER m_maxLines)
public:
    explicit TReportElement(QObject *parent = nullptr);
    QRectF Rect() const { return QRectF(m_left, m_top, m_width, m_height); }
    void SetRect(const QRectF &rect);
    vcl::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(vcl::TAlignment alignment) { m_alignment = alignment; }
    TReportFont *Font() const { return m_font; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap) { m_wordWrap = wrap; }
    int MaxLines() const { return m_maxLines; }
    void SetMaxLines(int lines) { m_maxLines = lines; }

private:
    double m_left = 0;
    double m_top = 0;
    double m_width = 20;
    double m_height = 4;
    vcl::TAlignment m_alignment = vcl::TAlignmentEnums::taLeftJustify;
    TReportFont *m_font;
    bool m_wordWrap = false;
    int m_maxLines = 3;
};

class REPORT_EXPORT TReportText : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
public:
    using TReportElement::TReportElement;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

// A column of the current row. DisplayFormat: for numbers '#,##0.00' (grouping, decimals), for
// dates 'dd/mm/yyyy' (with 'hh:nn' for times); empty shows the value as it comes.
class REPORT_EXPORT TReportField : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER m_fieldName)
    Q_PROPERTY(QString DisplayFormat MEMBER m_displayFormat)
public:
    using TReportElement::TReportElement;
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name) { m_fieldName = name; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format) { m_displayFormat = format; }

private:
    QString m_fieldName;
    QString m_displayFormat;
};

// A sum or count of a column: of the group in a group footer, of the whole report elsewhere.
// A count without a field counts rows.
class REPORT_EXPORT TReportTotal : public TReportField
{
    Q_OBJECT
    Q_PROPERTY(report::TReportEnums::TTotalKind Kind MEMBER m_kind)
public:
    using TReportField::TReportField;
    TTotalKind Kind() const { return m_kind; }
    void SetKind(TTotalKind kind) { m_kind = kind; }

private:
    TTotalKind m_kind = TReportEnums::tkSum;
};

// Page number, page count, "page N of M" or the print date; Caption, when set, is the text with
// %1 (and %2 for the page count) in it.
class REPORT_EXPORT TReportSystem : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(report::TReportEnums::TSystemData Data MEMBER m_data)
    Q_PROPERTY(QString Caption MEMBER m_caption)
public:
    using TReportElement::TReportElement;
    TSystemData Data() const { return m_data; }
    void SetData(TSystemData data) { m_data = data; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

private:
    TSystemData m_data = TReportEnums::sdPageNumber;
    QString m_caption;
};

// A line along the top or left edge of the rectangle, or its outline. PenWidth in millimetres.
class REPORT_EXPORT TReportShape : public TReportElement
{
    Q_OBJECT
    Q_PROPERTY(report::TReportEnums::TShapeKind Shape MEMBER m_shape)
    Q_PROPERTY(double PenWidth MEMBER m_penWidth)
public:
    using TReportElement::TReportElement;
    TShapeKind Shape() const { return m_shape; }
    void SetShape(TShapeKind shape) { m_shape = shape; }
    double PenWidth() const { return m_penWidth; }

private:
    TShapeKind m_shape = TReportEnums::shHorizontalLine;
    double m_penWidth = 0.2;
};

// The root of a definition: page set-up, the query and the bands, owning its components by name.
class REPORT_EXPORT TReportDefinition : public QObject, public vcl::ComponentRoot
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER m_title)
    Q_PROPERTY(report::TReportEnums::TPaperSize PaperSize MEMBER m_paperSize)
    Q_PROPERTY(report::TReportEnums::TPageOrientation Orientation MEMBER m_orientation)
    Q_PROPERTY(double LeftMargin MEMBER m_leftMargin)
    Q_PROPERTY(double TopMargin MEMBER m_topMargin)
    Q_PROPERTY(double RightMargin MEMBER m_rightMargin)
    Q_PROPERTY(double BottomMargin MEMBER m_bottomMargin)
    // The line a report with no rows prints in place of its column headings and summary; empty,
    // such a report prints them with nothing between.
    Q_PROPERTY(QString EmptyText MEMBER m_emptyText)
public:
    explicit TReportDefinition(QObject *parent = nullptr);
    ~TReportDefinition() override;

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    TPaperSize PaperSize() const { return m_paperSize; }
    void SetPaperSize(TPaperSize size) { m_paperSize = size; }
    TPageOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPageOrientation orientation) { m_orientation = orientation; }
    void SetMargins(double left, double top, double right, double bottom);
    double LeftMargin() const { return m_leftMargin; }
    double TopMargin() const { return m_topMargin; }
    double RightMargin() const { return m_rightMargin; }
    double BottomMargin() const { return m_bottomMargin; }
    QString EmptyText() const { return m_emptyText; }
    void SetEmptyText(const QString &text) { m_emptyText = text; }
    // The sheet in millimetres, turned for landscape.
    QSizeF PageSize() const;

    // The first query; nullptr when the definition has none.
    TReportQuery *Query() const;
    QList<TReportBand *> Bands() const;

    // Reads a definition; EReadError names the source and line of what is wrong, also a
    // definition that is not a report, has no query or holds a band that cannot work, places
    // something off the sheet, or asks for more than a long report can hold in memory.
    static std::unique_ptr<TReportDefinition> fromText(const QString &text, const QString &source);
    static std::unique_ptr<TReportDefinition> fromFile(const QString &path);
    // The definition in the stored notation; fromText reads it back to the same definition.
    QString toText() const;
    // Raises EReadError for what is wrong with `where` (one of the definition's objects) but
    // shows only once the report runs, in the reader's form: the source, the object's line.
    [[noreturn]] void Refuse(const QObject *where, const QString &what) const;

private:
    // Where fromText read it: the source, and the line of each object.
    QString m_source;
    QHash<const QObject *, int> m_lines;
    QString m_title;
    TPaperSize m_paperSize = TReportEnums::psA4;
    TPageOrientation m_orientation = TReportEnums::poPortrait;
    double m_leftMargin = 10;
    double m_topMargin = 10;
    double m_rightMargin = 10;
    double m_bottomMargin = 10;
    QString m_emptyText;
};

} // namespace report

Q_DECLARE_OPERATORS_FOR_FLAGS(report::TReportEnums::TFontStyles)
