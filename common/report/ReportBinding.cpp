/*
 * Turns report memo texts into parts once and expands them for each row, and prints values and
 * numbers as the report shows them. A ReportContext copies the provider's data sets, indexes their
 * field names without case and keeps the template's quoted variables. Compile cuts a text at its
 * bracketed expressions, Classify decides what each one names, and ChoiceReader parses IIF
 * expressions. Expand walks the parts against the current row of each data set, asking Variable
 * (cached), FieldValue, or AggregateValue over the rows set by SetAggregateScope. Page numbers are
 * written as markers that FillPageMarkers replaces after pagination, and display formats are
 * parsed once and cached per thread by FormatOf.
 */
#include "ReportBinding.h"

#include "Utils.h"
#include "Xml.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

// Wraps a number with the text it prints as, so that a value keeps the document's own text while
// still counting as a number. The converters to QString and double are registered once, by the
// first call, through a function-local static whose initialisation runs once even across threads.
QVariant ReportFigureValue(double value, const QString &text)
{
    // Registered before the first figure exists, so that every figure converts.
    static const bool registered = [] {
        QMetaType::registerConverter<ReportFigure, QString>([](const ReportFigure &f) { return f.text; });
        QMetaType::registerConverter<ReportFigure, double>([](const ReportFigure &f) { return f.value; });
        return true;
    }();
    Q_UNUSED(registered);
    return QVariant::fromValue(ReportFigure{value, text});
}

// Points into the variant's own storage, so the pointer is only good while `value` lives
// unchanged; null for any other type.
const ReportFigure *ReportFigureOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<ReportFigure>() ? static_cast<const ReportFigure *>(value.constData())
                                                                     : nullptr;
}

QString ReportValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints 0.3 rather than
        // 0.30000000000000004, and 1e20 prints as 1e+20.
        return QString::number(value.toDouble(), 'g', 15);
    // As toString prints them, without its trip through the type conversions.
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // Minutes only; seconds are dropped.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        // A figure prints its own text, not its number, so a value given as "12.50" keeps its
        // trailing zero.
        if (const ReportFigure *figure = ReportFigureOf(value))
            return XmlCarriableText(figure->text);
        // Whatever a document holds prints under the same text rule as its file.
        return XmlCarriableText(value.toString());
    }
}

// Copies the provider's data sets once and indexes each set's field names in lower case; of two
// names differing only in case, the later column wins, since QHash::insert replaces.
ReportContext::ReportContext(const ReportDataProvider &provider, const ReportTemplate &report, QDateTime now)
    : m_provider(provider), m_dataSets(provider.ReportDataSets()), m_now(std::move(now))
{
    m_fieldIndex.resize(m_dataSets.size());
    for (size_t i = 0; i < m_dataSets.size(); ++i)
        for (int f = 0; f < m_dataSets[i].fields.size(); ++f)
            m_fieldIndex[i].insert(m_dataSets[i].fields[f].toLower(), f);

    // Template variables whose value is a quoted text: the engine's own answer when the
    // document has none.
    for (const ReportExtraNode &x : report.extraChildren) {
        // Only Variables sections are read; each child is one variable whose Name and Value
        // attributes are matched without case.
        if (x.name.compare(QLatin1String("Variables"), Qt::CaseInsensitive) != 0)
            continue;
        for (const ReportExtraNode &item : x.children) {
            QString name, value;
            for (const auto &[n, v] : item.attributes) {
                if (n.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                    name = v;
                else if (n.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
                    value = v.trimmed();
            }
            // Only a value wholly in single quotes is kept, with doubled quotes as one: 'O''Brien'
            // becomes O'Brien. A value such as 1+2 is left out, a lone quote is too short, and a
            // later item of the same name replaces an earlier.
            if (!name.isEmpty() && value.size() >= 2 && value.startsWith(QLatin1Char('\''))
                && value.endsWith(QLatin1Char('\'')))
                m_templateVariables.insert(name.toLower(), value.mid(1, value.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
        }
    }
}

// A linear scan: the first set whose name matches without case is taken.
int ReportContext::FindDataSet(const QString &name) const
{
    for (size_t i = 0; i < m_dataSets.size(); ++i)
        if (m_dataSets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The document answers first, then the template's quoted texts. Every answer, a null one for an
// unknown name included, is cached under the lower-case key, so an unknown name is appended to
// m_unknown once until ForgetLookups. The provider sees the name as written, while the cache
// ignores case, so [Draft] and [draft] share the first answer.
QVariant ReportContext::Variable(const QString &name) const
{
    const QString key = name.toLower();
    const auto cached = m_variableCache.constFind(key);
    if (cached != m_variableCache.cend())
        return *cached;
    QVariant value;
    if (const std::optional<QVariant> v = m_provider.ReportValue(name))
        value = *v;
    else if (const auto t = m_templateVariables.constFind(key); t != m_templateVariables.cend())
        value = *t;
    else
        m_unknown << name;
    m_variableCache.insert(key, value);
    return value;
}

namespace {

const QRegularExpression &FormatPattern()
{
    // The first %-conversion in the format: an optional '-' for left justification, width digits,
    // an optional '.' and precision, then f, n, e, g or d in either case. For "Total: %8.2f t" the
    // captures are "", "8", "2" and "f".
    static const QRegularExpression pattern(QStringLiteral("%(-?)(\\d*)(?:\\.(\\d+))?([fnegdFNEGD])"));
    return pattern;
}

// A run of digits as a number no larger than `limit`; longer runs cannot overflow.
int BoundedDigits(QStringView digits, int limit)
{
    // Stops as soon as the value passes `limit`, so v stays below 10 * limit + 10 and a run such
    // as 99999999999999999999 returns limit + 1 instead of wrapping. An empty run, as for a format
    // with no width, gives 0.
    qint64 v = 0;
    for (const QChar c : digits) {
        v = v * 10 + c.digitValue();
        if (v > limit)
            return limit + 1;
    }
    return static_cast<int>(v);
}

} // namespace

bool ReportFormatExceedsLimits(const QString &format)
{
    const QRegularExpressionMatch m = FormatPattern().match(format);
    // The same pattern and bounds as ParseFormat, so this is true just for the formats whose width
    // or precision ParseFormat clamps; a format without a conversion never exceeds.
    return m.hasMatch()
        && (BoundedDigits(m.capturedView(2), ReportFormatMaxWidth) > ReportFormatMaxWidth
            || BoundedDigits(m.capturedView(3), ReportFormatMaxPrecision) > ReportFormatMaxPrecision);
}

namespace {

// A display format taken apart once: every cell of a column prints through the same one.
struct DisplayFormat
{
    // False when the format has no conversion; FormatReportValue then prints the plain 15-digit
    // text and drops the format's other text.
    bool matched = false;
    bool leftJustified = false;
    int width = 0;
    bool hasPrecision = false;
    // Used when the format gives none: "%f" and "%8n" print two decimals, while 'g' ignores this
    // and takes 15.
    int precision = 2;
    // Stored in lower case; 'f' and 'n' both reach the fixed branch of FormatReportValue.
    char16_t conversion = 'f';
    QString before, after;
};

// For "Draft %-6.1f m" this gives before "Draft ", left justification, width 6, precision 1,
// conversion 'f' and after " m".
DisplayFormat ParseFormat(const QString &format)
{
    DisplayFormat shape;
    const QRegularExpressionMatch m = FormatPattern().match(format);
    if (!m.hasMatch())
        return shape;
    shape.matched = true;
    shape.leftJustified = m.capturedLength(1) > 0;
    shape.width = std::min(BoundedDigits(m.capturedView(2), ReportFormatMaxWidth), ReportFormatMaxWidth);
    shape.hasPrecision = m.capturedLength(3) > 0;
    if (shape.hasPrecision)
        shape.precision = std::min(BoundedDigits(m.capturedView(3), ReportFormatMaxPrecision), ReportFormatMaxPrecision);
    // The pattern's last group is always exactly one character.
    shape.conversion = m.captured(4).at(0).toLower().unicode();
    shape.before = format.left(m.capturedStart());
    shape.after = format.mid(m.capturedEnd());
    return shape;
}

const DisplayFormat &FormatOf(const QString &format)
{
    // The cells of a row's few formatted columns come in turn, each with its column's very
    // string: those are found without hashing.
    struct Recent
    {
        QString format;
        DisplayFormat shape;
    };
    thread_local Recent recent[4];
    thread_local size_t next = 0;
    // isSharedWith compares storage, not text, so only the very same QString hits these slots; an
    // equal string built elsewhere goes to the hash. The reference returned points into this
    // thread's slots and stays good only until later misses on the same thread reuse its slot.
    for (const Recent &r : recent)
        if (format.isSharedWith(r.format))
            return r.shape;
    thread_local QHash<QString, DisplayFormat> parsed;
    auto it = parsed.constFind(format);
    if (it == parsed.cend()) {
        if (parsed.size() >= 1024) // a template holds a few formats; keep a made-up one from growing this
            parsed.clear();
        it = parsed.insert(format, ParseFormat(format));
    }
    // Round robin over four slots: a fifth distinct format replaces the oldest.
    Recent &r = recent[next++ % std::size(recent)];
    // The shape is copied into the slot, so the reference returned does not hang on the hash,
    // which the clear above may empty.
    r = {format, *it};
    return r.shape;
}

// QString::number(value, 'f', precision) in a fraction of the time. Both give the exact value
// rounded, except on an exact tie, which Qt rounds away from zero and to_chars to even. A tie
// needs value * 2^(precision + 1) to be whole, so such values are left to Qt.
QString FixedText(double value, int precision)
{
    // Precision above 17, NaN, infinities and magnitudes from 1e15 go straight to Qt, so what
    // stays has at most 16 integer digits and 17 decimals and fits the 64-character buffer below.
    if (!(precision <= 17 && std::isfinite(value) && std::fabs(value) < 1e15))
        return QString::number(value, 'f', precision);
    // For 0.125 at precision 2 this gives 1, a whole number, so Qt prints 0.13 where to_chars
    // would print 0.12. Every whole value is whole here too and also goes to Qt.
    const double tieTest = std::ldexp(value, precision + 1);
    if (tieTest == std::floor(tieTest))
        return QString::number(value, 'f', precision);
    // The usual few decimals of a moderate value: scaled, it rounds as the exact value does
    // unless it lies within the scaling's error (below 2^-20 here) of a half.
    const double magnitude = std::fabs(value);
    // When RoundScaledClearOfHalf gives no result, the value falls through to to_chars.
    if (precision <= 6 && magnitude < 1e9) {
        if (const std::optional<std::uint64_t> n = RoundScaledClearOfHalf(magnitude, precision)) {
            // 32 units hold a value below 1e9 with six decimals, a point and a sign; the digits
            // end at `end`, and `at` marks where they begin.
            char16_t text[32];
            char16_t *const end = text + std::size(text);
            char16_t *at = WriteDecimalBackwards(end, *n, precision);
            if (value < 0)
                *--at = u'-'; // also when it rounds to zero, as Qt prints it
            return QString(reinterpret_cast<const QChar *>(at), end - at);
        }
    }
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    // to_chars fails only on a buffer too small, which then leaves the value to Qt.
    return error == std::errc() ? QString::fromLatin1(text, end - text) : QString::number(value, 'f', precision);
}

} // namespace

// "%8.2f" of 3.14159 gives "    3.14", four spaces filling the width of 8; a format with no
// conversion, such as "#,##0", prints the value as 'g' with 15 digits.
QString FormatReportValue(double value, const QString &format)
{
    const DisplayFormat &shape = FormatOf(format);
    if (!shape.matched)
        return QString::number(value, 'g', 15);
    QString text;
    switch (shape.conversion) {
    case 'e': text = QString::number(value, 'e', shape.precision); break;
    // Without a precision 'g' falls back to 15 digits, not to the 2 of the fixed branch.
    case 'g': text = QString::number(value, 'g', shape.hasPrecision ? shape.precision : 15); break;
    case 'd':
        // Beyond 64-bit integers rounding has nothing left to do.
        text = std::isfinite(value) && std::abs(value) < 9.2e18 ? QString::number(qRound64(value))
                                                                : QString::number(value, 'f', 0);
        break;
    default: text = FixedText(value, shape.precision); break;
    }
    // Width counts the whole number text, sign and point included; a longer text is never cut, so
    // "%3.2f" of 1234.5 gives 1234.50 unpadded.
    const qsizetype pad = std::max<qsizetype>(0, shape.width - text.size());
    // Nothing to add around the number: the text itself is returned without a copy.
    if (pad == 0 && shape.before.isEmpty() && shape.after.isEmpty())
        return text;
    QString out;
    out.reserve(shape.before.size() + pad + text.size() + shape.after.size());
    out += shape.before;
    if (pad > 0 && !shape.leftJustified)
        out += QString(pad, QLatin1Char(' '));
    out += text;
    if (pad > 0 && shape.leftJustified)
        out += QString(pad, QLatin1Char(' '));
    out += shape.after;
    return out;
}

namespace {

// Only the built-in number types: a figure, a numeric string or a bool is not one, so numberFormat
// leaves them as ReportValueText prints them.
bool IsNumericType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString ValueText(const QVariant &value, const QString &numberFormat)
{
    if (!numberFormat.isEmpty() && IsNumericType(value))
        return FormatReportValue(value.toDouble(), numberFormat);
    return ReportValueText(value);
}

// Unlike IsNumericType this counts a figure, for the `number` flag of Expand; a figure still
// prints through its own text, never through numberFormat.
bool IsNumber(const QVariant &value)
{
    return IsNumericType(value) || ReportFigureOf(value) != nullptr;
}

} // namespace

bool ReportContext::ReadField(const QString &expr, ReportTextPart &part) const
{
    // For frxDsBallast."Tank" the dot is at 12, the set name is the first 12 characters and the
    // field is mid(14, 19 - 12 - 3), that is Tank. A dot at 0 leaves no set name and is refused.
    const qsizetype dot = expr.indexOf(QLatin1String(".\""));
    if (dot <= 0 || !expr.endsWith(QLatin1Char('"')))
        return false;
    // True is returned once the form matches, even for an unknown set or field; -1 then stays, so
    // the part yields a null value instead of being taken for a variable.
    part.dataSet = FindDataSet(expr.left(dot));
    if (part.dataSet >= 0)
        part.field = m_fieldIndex[part.dataSet].value(expr.mid(dot + 2, expr.size() - dot - 3).toLower(), -1);
    return true;
}

// Reads IIF(condition, then, else) as the class comment of ReportTextPart gives it.
class ChoiceReader
{
public:
    ChoiceReader(const ReportContext &context, QStringView text) : m_context(context), m_text(text) {}

    // The whole text as one IIF; nullopt when it is anything else.
    std::optional<ReportTextPart> Whole()
    {
        // Trailing space is allowed, but any other leftover, as in IIF(...) + 'x', rejects the
        // whole text.
        std::optional<ReportTextPart> part = Choice();
        SkipSpace();
        if (!part || m_at != m_text.size())
            return std::nullopt;
        return part;
    }

    // Set when any <...> operand at any depth names a page number or page count, so Classify can
    // mark the whole text for filling after pagination.
    bool usesPageNumbers = false;

private:
    const ReportContext &m_context;
    // A view into the caller's string, which must outlive the reader; Classify keeps expr alive
    // through the reader's whole use.
    QStringView m_text;
    // Each step moves this past what it took and leaves it where it stopped on failure, with no
    // backtracking, so any failure rejects the whole IIF.
    qsizetype m_at = 0;

    void SkipSpace()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    // Skips space first and matches without case, so "iif (" is read like "IIF(".
    bool Take(QLatin1StringView token)
    {
        SkipSpace();
        if (!m_text.mid(m_at).startsWith(token, Qt::CaseInsensitive))
            return false;
        m_at += token.size();
        return true;
    }

    std::optional<ReportTextPart> Choice()
    {
        if (!Take(QLatin1StringView("IIF")) || !Take(QLatin1StringView("(")))
            return std::nullopt;
        auto choice = std::make_shared<ReportChoice>();
        std::optional<ReportText> left = Joined();
        if (!left)
            return std::nullopt;
        // Only = and <> compare; any other operator rejects the IIF.
        if (Take(QLatin1StringView("<>")))
            choice->equal = false;
        else if (!Take(QLatin1StringView("=")))
            return std::nullopt;
        std::optional<ReportText> right, then, otherwise;
        // The grammar's order: right side, comma, then-text, comma, else-text, closing bracket;
        // the first piece missing stops the reading.
        if (!(right = Joined()) || !Take(QLatin1StringView(",")) || !(then = Joined()) || !Take(QLatin1StringView(","))
            || !(otherwise = Joined()) || !Take(QLatin1StringView(")")))
            return std::nullopt;
        choice->left = std::move(*left);
        choice->right = std::move(*right);
        choice->then = std::move(*then);
        choice->otherwise = std::move(*otherwise);
        ReportTextPart part;
        part.kind = ReportTextPart::Choice;
        part.choice = std::move(choice);
        return part;
    }

    // Operands joined with +.
    std::optional<ReportText> Joined()
    {
        // 'a' + <B> + 'c' gives three parts expanded in turn; a dangling + fails, since Operand
        // then finds nothing.
        ReportText text;
        do {
            std::optional<ReportTextPart> part = Operand();
            if (!part)
                return std::nullopt;
            text.parts.push_back(std::move(*part));
        } while (Take(QLatin1StringView("+")));
        return text;
    }

    std::optional<ReportTextPart> Operand()
    {
        SkipSpace();
        if (m_at >= m_text.size())
            return std::nullopt;
        // 'It''s' reads as It's; a quote never closed fails the IIF.
        if (m_text[m_at] == QLatin1Char('\'')) {
            QString literal;
            for (++m_at; m_at < m_text.size(); ++m_at) {
                if (m_text[m_at] != QLatin1Char('\'')) {
                    literal += m_text[m_at];
                } else if (m_at + 1 < m_text.size() && m_text[m_at + 1] == QLatin1Char('\'')) {
                    literal += m_text[++m_at];
                } else {
                    ++m_at;
                    return ReportTextPart{ReportTextPart::Literal, literal};
                }
            }
            return std::nullopt; // unclosed quote
        }
        // The quote toggle lets a field name hold '>': <Set."a>b"> ends at the last '>', giving
        // Set."a>b".
        if (m_text[m_at] == QLatin1Char('<')) {
            // To the closing '>' outside the field's quotes.
            bool quoted = false;
            for (qsizetype end = m_at + 1; end < m_text.size(); ++end) {
                if (m_text[end] == QLatin1Char('"'))
                    quoted = !quoted;
                else if (m_text[end] == QLatin1Char('>') && !quoted) {
                    const QString inner = m_text.mid(m_at + 1, end - m_at - 1).trimmed().toString();
                    m_at = end + 1;
                    if (inner.isEmpty())
                        return std::nullopt;
                    bool pages = false;
                    // The operand means what it would between brackets, so <Page#>, <frxDs."F">
                    // and <Name> all work here.
                    ReportTextPart part = m_context.Classify(inner, pages);
                    usesPageNumbers = usesPageNumbers || pages;
                    return part;
                }
            }
            return std::nullopt;
        }
        // Anything else must be a nested IIF; a bare name or number fails the whole IIF.
        return Choice();
    }
};

ReportTextPart ReportContext::Classify(QString expr, bool &pages) const
{
    // [<Name>] means the same as [Name].
    if (expr.startsWith(QLatin1Char('<')) && expr.endsWith(QLatin1Char('>')))
        expr = expr.mid(1, expr.size() - 2).trimmed();

    ReportTextPart part;
    // The greedy (.*) runs to the final ')', so brackets inside the argument stay in it.
    static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT|MIN|MAX|AVG)\\s*\\((.*)\\)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression choice(QStringLiteral("^IIF\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    // Checked in a fixed order: page number, aggregate, page count, date, time, field, IIF and
    // variable last.
    if (expr.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0
        || expr.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
        part.kind = ReportTextPart::Page;
        pages = true;
    } else if (const QRegularExpressionMatch m = aggregate.match(expr); m.hasMatch()) {
        part.kind = ReportTextPart::Aggregate;
        static const QStringList names = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("MIN"),
                                          QStringLiteral("MAX"), QStringLiteral("AVG")};
        // The regex admits only these five names, so indexOf finds one, and the list must keep the
        // order of the Function enum.
        part.function = static_cast<ReportTextPart::Function>(names.indexOf(m.captured(1).toUpper()));
        // The first argument names the field; a band name after the comma only says which
        // data band, and the footer printing the text knows that already.
        QString argument = m.captured(2).section(QLatin1Char(','), 0, 0).trimmed();
        if (argument.startsWith(QLatin1Char('<')) && argument.endsWith(QLatin1Char('>')))
            argument = argument.mid(1, argument.size() - 2).trimmed();
        // Its result is not needed: COUNT() or COUNT(MasterData1) keeps field -1 and so counts
        // rows, and dataSet -1 sends AggregateValue to the scope's set.
        ReadField(argument, part);
    } else if (expr.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0
               || expr.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
        part.kind = ReportTextPart::TotalPages;
        pages = true;
    } else if (expr.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        part.kind = ReportTextPart::Date;
    } else if (expr.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) {
        part.kind = ReportTextPart::Time;
    } else if (ReadField(expr, part)) {
        part.kind = ReportTextPart::Field;
    } else {
        // An IIF the reader cannot take is a name nothing answers, as any other expression.
        if (choice.match(expr).hasMatch()) {
            ChoiceReader reader(*this, expr);
            if (std::optional<ReportTextPart> read = reader.Whole()) {
                pages = pages || reader.usesPageNumbers;
                return std::move(*read);
            }
        }
        // The expression is kept as written; only Variable's cache lowers its case.
        part.kind = ReportTextPart::Variable;
        part.text = expr;
    }
    return part;
}

// "Draft [A] m" gives a literal "Draft ", a Variable A and a literal " m".
ReportText ReportContext::Compile(const QString &source) const
{
    ReportText out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            out.parts.push_back({ReportTextPart::Literal, literal});
        literal.clear();
    };
    qsizetype i = 0;
    while (i < source.size()) {
        if (source[i] != QLatin1Char('[')) {
            literal += source[i++];
            continue;
        }
        // The matching bracket; nested brackets belong to the expression.
        qsizetype depth = 0, end = i;
        // For "a[b[c]d]e" depth goes 1, 2, 1, 0 and the expression is b[c]d.
        for (; end < source.size(); ++end) {
            if (source[end] == QLatin1Char('['))
                ++depth;
            else if (source[end] == QLatin1Char(']') && --depth == 0)
                break;
        }
        // An unmatched '[' and all that follows stay literal text: "50 [kg" prints as is.
        if (end >= source.size()) { // unbalanced: print as written
            literal += source.mid(i);
            break;
        }
        // The text gathered so far goes out first, so the parts keep the source's order.
        flush();
        const QString expr = source.mid(i + 1, end - i - 1).trimmed();
        i = end + 1;
        // Classify only ever sets the flag, so one page expression anywhere marks the whole text.
        out.parts.push_back(Classify(expr, out.usesPageNumbers));
    }
    flush();
    return out;
}

QString ReportContext::Expand(const ReportText &text, const std::vector<int> &rows, int pageNumber, int totalPages,
                              const QString &numberFormat, bool *number) const
{
    if (number)
        *number = false;
    // Most cells of a list are one field: its text is the whole text, with nothing to join.
    // Whether a text of one value is a number is told only to those who ask.
    if (text.parts.size() == 1) {
        const ReportTextPart &p = text.parts.front();
        // Variables and aggregates take this path only when `number` is asked, since only then is
        // their type needed; otherwise the loop below gives the same text.
        if (p.kind == ReportTextPart::Field
            || (number && (p.kind == ReportTextPart::Variable || p.kind == ReportTextPart::Aggregate))) {
            const QVariant value = p.kind == ReportTextPart::Field      ? FieldValue(p, rows)
                                   : p.kind == ReportTextPart::Variable ? Variable(p.text)
                                                                        : AggregateValue(p);
            if (number)
                *number = IsNumber(value);
            return ValueText(value, numberFormat);
        }
    }
    QString out;
    for (const ReportTextPart &p : text.parts) {
        switch (p.kind) {
        case ReportTextPart::Literal:
            out += p.text;
            break;
        case ReportTextPart::Variable:
            out += ValueText(Variable(p.text), numberFormat);
            break;
        case ReportTextPart::Field:
            out += ValueText(FieldValue(p, rows), numberFormat);
            break;
        case ReportTextPart::Aggregate:
            out += ValueText(AggregateValue(p), numberFormat);
            break;
        case ReportTextPart::Page:
            // Without a page number the marker stands in, and FillPageMarkers replaces it once the
            // count is known.
            out += pageNumber > 0 ? QString::number(pageNumber) : QString(PageMarker);
            break;
        case ReportTextPart::TotalPages:
            // Also keyed on pageNumber: a 0 there means the page count is not known either.
            out += pageNumber > 0 ? QString::number(totalPages) : QString(TotalPagesMarker);
            break;
        case ReportTextPart::Date:
            out += m_now.date().toString(Qt::ISODate);
            break;
        case ReportTextPart::Time:
            out += m_now.time().toString(QStringLiteral("HH:mm"));
            break;
        case ReportTextPart::Choice: {
            const ReportChoice &c = *p.choice;
            // Both sides expand without numberFormat, so they compare as ReportValueText prints
            // them: a field holding 0.5 equals the literal '0.5'. With pageNumber 0, page numbers
            // compare as markers.
            const bool same = Expand(c.left, rows, pageNumber, totalPages) == Expand(c.right, rows, pageNumber, totalPages);
            // The chosen text takes the number format, but `number` is not passed down, so a text
            // holding an IIF reports no number.
            out += Expand(same == c.equal ? c.then : c.otherwise, rows, pageNumber, totalPages, numberFormat);
            break;
        }
        }
    }
    return out;
}

QVariant ReportContext::FieldValue(const ReportTextPart &part, const std::vector<int> &rows) const
{
    // A rows vector shorter than the data sets, a row of -1 or one past the end, and an unknown
    // set or field all give a null variant.
    if (part.dataSet < 0 || part.field < 0 || static_cast<size_t>(part.dataSet) >= rows.size())
        return {};
    const ReportDataSet &set = m_dataSets[part.dataSet];
    const int row = rows[part.dataSet];
    if (row < 0 || row >= set.RowCount() || part.field >= set.fields.size())
        return {};
    return set.Value(row, part.field);
}

// Runs over the scope's rows when the part's set is the scope's set, over every row of the set
// otherwise.
QVariant ReportContext::AggregateValue(const ReportTextPart &part) const
{
    // COUNT without a field counts the rows of the scope.
    const int dataSet = part.dataSet >= 0 ? part.dataSet : m_scope.dataSet;
    if (dataSet < 0 || static_cast<size_t>(dataSet) >= m_dataSets.size())
        return part.function == ReportTextPart::Count || part.function == ReportTextPart::Sum ? QVariant(0) : QVariant();
    const ReportDataSet &set = m_dataSets[dataSet];
    int first = 0, last = static_cast<int>(set.RowCount()) - 1;
    if (dataSet == m_scope.dataSet) {
        // The scope is clamped into the set, so a scope of [0, 99] over 10 rows reads rows 0 to 9,
        // and first above last reads none.
        first = std::max(0, m_scope.first);
        last = std::min(last, m_scope.last);
    }
    int count = 0;
    double sum = 0, low = 0, high = 0;
    for (int r = first; r <= last; ++r) {
        if (part.field < 0) {
            ++count;
            continue;
        }
        const QVariant v = set.Value(r, part.field);
        bool ok = false;
        const double x = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok)
            continue; // blanks and texts take no part, as in a spreadsheet
        // Seeded from the first value counted, so -3 and 7 give a minimum of -3 and a maximum of 7
        // with no starting 0 in the way.
        low = count == 0 ? x : std::min(low, x);
        high = count == 0 ? x : std::max(high, x);
        sum += x;
        ++count;
    }
    switch (part.function) {
    case ReportTextPart::Sum: return sum;
    // With a field named, only the values that parse count; with none, every row counts.
    case ReportTextPart::Count: return count;
    case ReportTextPart::Min: return count ? QVariant(low) : QVariant();
    case ReportTextPart::Max: return count ? QVariant(high) : QVariant();
    // AVG of 2, 4 and a blank is 3: the blank counts toward neither sum nor count.
    case ReportTextPart::Avg: return count ? QVariant(sum / count) : QVariant();
    }
    return {};
}

// Replaces every marker in the text, so a whole page's output can be filled at once, once
// totalPages is final.
QString ReportContext::FillPageMarkers(QString text, int pageNumber, int totalPages)
{
    text.replace(PageMarker, QString::number(pageNumber));
    text.replace(TotalPagesMarker, QString::number(totalPages));
    return text;
}
