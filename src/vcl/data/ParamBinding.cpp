/*
 * Turns a query text with named parameters into a statement an engine can run, with its values
 * listed beside it. BindStatement walks the parameters the scanner finds, copies the text between
 * them, and puts one placeholder and one value for each occurrence. A set parameter goes through
 * BindValue, which converts by the declared data type, or through ParseSelection when it is a
 * list; an unset one is asked of the caller's callback. Placeholder numbers and the order of the
 * values grow together, so neither may change alone.
 */
#include "vcl/data/ParamBinding.h"

#include "vcl/data/SelectionText.h"
#include "vcl/kernel/DateUtils.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

namespace vcl {

namespace {

// Takes a text marked elsewhere with QT_TRANSLATE_NOOP. The context here must equal the one in
// those marks, or the lookup finds no translation.
QString tr(const char *text)
{
    return QCoreApplication::translate("vcl::ParamBinding", text);
}

// "yyyy-mm-dd", with a time after a blank or a 'T': the form the engines write a date in.
std::optional<QDateTime> isoDateTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the digits, so 2024-02-30 gets this far and is turned down by
    // isValid below.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing seconds and fraction read as 0. The fraction is padded on the right because it is
    // decimal: .5 becomes 500 milliseconds, not 5.
    const QTime time = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                           m.captured(7).leftJustified(3, u'0').toInt())
                                           : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // UTC keeps the clock time as written; a local zone may skip an hour when daylight saving
    // starts.
    return QDateTime(date, time, Qt::UTC);
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.zzz": a time of day.
bool isTimeOfDay(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    // The pattern lets 25:10 through and QTime turns it down. The fraction is cut off first, since
    // the pattern has already checked it.
    return QTime::fromString(text.size() == 5 ? text + QStringLiteral(":00") : text.left(8), Qt::ISODate).isValid();
}

} // namespace

EParamValueError::EParamValueError(const QString &paramName, const QString &reason)
    : EDatabaseError(QCoreApplication::translate("vcl::ParamBinding", "Parameter '%1': %2").arg(paramName, reason))
    , m_paramName(paramName)
    , m_reason(reason)
{
}

// libpq takes a text up to its first NUL: the rest of the value would silently be lost, so no
// engine gets such a text.
void RefuseNul(const QString &name, const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw EDatabaseError(QCoreApplication::translate("vcl::ParamBinding",
            "Parameter '%1': the text holds a null character (code 0), which cannot go to the database. "
            "Delete that character from the value and try again.")
                                 .arg(name));
}

QVariant BindValue(const TParam &param)
{
    const QVariant &v = param.Value();
    // Whatever type the parameter declares, null goes as an invalid QVariant.
    if (v.isNull() || !v.isValid())
        return {};
    RefuseNul(param.Name(), v);
    const int type = v.metaType().id();
    const bool text = type == QMetaType::QString;
    // Only the parsing below uses the trimmed text; a string parameter keeps its outer blanks.
    const QString s = text ? v.toString().trimmed() : QString();
    // A calendar value shows its parts: outside the years 1 to 9999 Qt's own text of it is empty.
    auto shown = [&]() -> QString {
        if (type != QMetaType::QDate && type != QMetaType::QDateTime)
            return v.toString();
        const QDate date = type == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        QString text = QStringLiteral("%1-%2-%3")
                           .arg(date.year(), 4, 10, QLatin1Char('0'))
                           .arg(date.month(), 2, 10, QLatin1Char('0'))
                           .arg(date.day(), 2, 10, QLatin1Char('0'));
        if (type == QMetaType::QDateTime)
            text += v.toDateTime().time().toString(QStringLiteral(" HH:mm:ss"));
        return text;
    };
    // `what` is the whole sentence about the value, marked for translation: its words differ by kind.
    auto refuse = [&](const char *what) -> QVariant { throw EParamValueError(param.Name(), tr(what).arg(shown())); };
    // A date goes as the text both engines read as a date or a timestamp.
    auto dateText = [&](std::optional<TDateTime> days) -> QVariant {
        // refuse always throws; its QVariant result type only lets it stand in a return or beside
        // a value in ?:.
        if (!days)
            return refuse(QT_TRANSLATE_NOOP("vcl::ParamBinding", "'%1' is not a date."));
        // A date that DateTimeToIsoText refuses must also reach the caller with the parameter's
        // name, so the conversion error is raised again as EParamValueError.
        try {
            return DateTimeToIsoText(*days);
        } catch (const EConvertError &e) {
            throw EParamValueError(param.Name(), e.Message());
        }
    };
    const bool calendar = type == QMetaType::QDate || type == QMetaType::QDateTime;
    auto calendarText = [&] {
        return dateText(type == QMetaType::QDate ? QDateToDateTime(v.toDate()) : QDateTimeToDateTime(v.toDateTime()));
    };
    switch (param.DataType()) {
    case TDataSetEnums::ftDate:
    case TDataSetEnums::ftDateTime:
    case TDataSetEnums::ftTime:
        if (calendar)
            return calendarText();
        // A number is taken as the TDateTime itself, so only a text goes through the readers
        // below.
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
            return dateText(v.toDouble());
        if (text && s.isEmpty())
            return {};
        if (text) {
            // A text that is no date would reach SQLite as a text, compared as one: a wrong list.
            if (const auto day = StrToDate(s))
                return dateText(*day);
            // Tried only when StrToDate finds no date, so StrToDate's reading wins for a text both
            // would accept.
            if (const auto iso = isoDateTime(s))
                return dateText(QDateTimeToDateTime(*iso));
            // A bare time such as 10:30 is let through here for ftTime alone, and goes as the text
            // it was given.
            if (param.DataType() == TDataSetEnums::ftTime && isTimeOfDay(s))
                return v;
            return refuse(QT_TRANSLATE_NOOP("vcl::ParamBinding", "'%1' is not a date."));
        }
        return v;
    case TDataSetEnums::ftSmallint:
    case TDataSetEnums::ftInteger:
    case TDataSetEnums::ftWord:
    case TDataSetEnums::ftLargeint: {
        // A double is rounded, halves away from zero: 2.5 goes as 3 and -2.5 as -3. A text is not
        // rounded: '2.5' is refused.
        if (!text)
            return type == QMetaType::Double ? QVariant(qlonglong(std::llround(v.toDouble())))
                                             : QVariant(v.toLongLong());
        // The placeholder of an open range is an empty text: no value.
        if (s.isEmpty())
            return {};
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        return ok ? QVariant(n) : refuse(QT_TRANSLATE_NOOP("vcl::ParamBinding", "'%1' is not a whole number."));
    }
    case TDataSetEnums::ftFloat:
    case TDataSetEnums::ftCurrency:
    case TDataSetEnums::ftBCD: {
        if (!text)
            return QVariant(v.toDouble());
        if (s.isEmpty())
            return {};
        bool ok = false;
        // A decimal comma is accepted, but no thousands separator: '12,5' reads as 12.5, while
        // '1.234,5' becomes '1.234.5' and is refused.
        const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant(d) : refuse(QT_TRANSLATE_NOOP("vcl::ParamBinding", "'%1' is not a number."));
    }
    case TDataSetEnums::ftBoolean: {
        if (!text)
            return QVariant(v.toBool());
        const QString l = s.toLower();
        if (l == u"t" || l == u"true" || l == u"1" || l == u"s" || l == u"sim")
            return QVariant(true);
        if (l == u"f" || l == u"false" || l == u"0" || l == u"n" || l == u"não" || l == u"nao")
            return QVariant(false);
        // A blank text is null, not false.
        if (l.isEmpty())
            return {};
        return refuse(QT_TRANSLATE_NOOP("vcl::ParamBinding", "'%1' is neither true nor false."));
    }
    case TDataSetEnums::ftString:
    case TDataSetEnums::ftFixedChar:
    case TDataSetEnums::ftWideString:
    case TDataSetEnums::ftMemo:
        // The text goes untrimmed, and an empty one stays an empty text instead of becoming null.
        return calendar ? calendarText() : QVariant(v.toString());
    case TDataSetEnums::ftUnknown:
        break;
    }
    // Data types without a case above end here too: the value keeps its own type, except a
    // calendar value, which still goes as text.
    return calendar ? calendarText() : v;
}

QStringList ParseSelection(const QString &text, const QString &paramName)
{
    // An empty list is a valid result; only nullopt, for a text of another form, leads to the
    // error.
    if (std::optional<QStringList> keys = ParseKeys(text))
        return *keys;
    throw EDatabaseError(QCoreApplication::translate("vcl::ParamBinding",
        "Parameter '%1': the selection must be keys in quotes separated by commas, as '001','017'.")
                             .arg(paramName));
}

// Works by occurrence, not by name: with `$n` placeholders, "where a = :A or b = :A" becomes
// "where a = $1 or b = $2" and the value of A is listed twice.
BoundStatement BindStatement(
    const QString &sql, const TParams &params, const SqlSyntax &syntax, const BindOptions &options)
{
    const bool named = !options.owner.isEmpty();
    const SqlDialect dialect = syntax.dialect();
    BoundStatement bound;
    qsizetype done = 0;
    int position = 0;
    for (const SqlParamRef &ref : SqlParamScanner::scan(sql, dialect)) {
        // In "where a = :A" the parameter has offset 10 and length 2: the first 10 characters are
        // copied and done becomes 12, just past the name.
        bound.statement += QStringView(sql).mid(done, ref.offset - done);
        done = ref.offset + ref.length;
        const TParam *param = params.FindParam(ref.name);
        if (!param)
            throw EDatabaseError(named
                    ? QCoreApplication::translate("vcl::ParamBinding", "%1: the parameter '%2' was not declared.")
                          .arg(options.owner, ref.name)
                    : QCoreApplication::translate("vcl::ParamBinding", "The parameter '%1' was not declared.")
                          .arg(ref.name));
        ++position;
        if (!param->Bound()) {
            // A null QVariant from the callback counts as a value; only nullopt, or no callback at
            // all, raises the error.
            const std::optional<QVariant> value = options.unset ? options.unset(ref.name) : std::nullopt;
            if (!value)
                throw EDatabaseError(named
                        ? QCoreApplication::translate("vcl::ParamBinding", "%1: the parameter '%2' has no value.")
                              .arg(options.owner, ref.name)
                        : QCoreApplication::translate("vcl::ParamBinding", "The parameter '%1' has no value.")
                              .arg(ref.name));
            // This value does not pass through BindValue, so the null character check is made here
            // and the value keeps the type the callback gave it.
            RefuseNul(ref.name, *value);
            bound.statement += syntax.placeholder(position);
            bound.values << *value;
            continue;
        }
        try {
            if (options.lists.contains(ref.name, Qt::CaseInsensitive)) {
                // The subselect replaces the parameter alone, so the IN and its parentheses must
                // already be in the text around it.
                if (!StandsAloneInList(sql, ref, dialect))
                    throw EDatabaseError(QCoreApplication::translate(
                        "vcl::ParamBinding", "The list parameter '%1' must stand alone inside IN (...).")
                                             .arg(ref.name));
                const QStringList keys = ParseSelection(param->AsString(), ref.name);
                bound.statement += syntax.listSubselect(position);
                // All the keys travel as one value, so position moves by one however many there
                // are: '001','017' goes as ["001","017"] and an empty selection as [].
                bound.values << QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
            } else {
                bound.statement += syntax.placeholder(position);
                bound.values << BindValue(*param);
            }
        } catch (const EDatabaseError &e) {
            // Without an owner the same exception goes on, so a caller can still catch
            // EParamValueError. With one it becomes a plain EDatabaseError whose message starts
            // with the owner.
            if (!named)
                throw;
            throw EDatabaseError(options.owner + QStringLiteral(": ") + e.Message());
        }
    }
    // Without parameters done is still 0, and this copies the whole text.
    bound.statement += QStringView(sql).mid(done);
    return bound;
}

} // namespace vcl
