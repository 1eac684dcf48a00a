#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Memo text with its bracketed expressions resolved to what they name, parsed once per
// template object and expanded for each row:
//   [VesselName]            a variable of the document (name without case)
//   [frxDsBallast."Tank"]   a field of the current row of a data set, also <...> inside []
//   [Page#] [TotalPages#]   page number and page count, also [Page] and [TotalPages]
//   [Date] [Time]           when the report was prepared
//   [SUM(<frxDsBallast."Weight">, MasterData1)]   SUM, COUNT, MIN, MAX or AVG of a field over
//                           the rows of the group or data band a footer closes (all rows elsewhere)
//   [IIF(<VoyageNumber> <> '', 'Voy. ' + <VoyageNumber>, '')]   one text or the other as two texts
//                           compare (= or <>); the texts are 'quoted' ('' for a quote), <Name> as
//                           between brackets, or a nested IIF, joined with +
// Anything else, and a name nothing answers, prints empty.
struct ReportChoice;

struct ReportTextPart
{
    enum Kind { Literal, Variable, Field, Page, TotalPages, Date, Time, Aggregate, Choice };
    enum Function { Sum, Count, Min, Max, Avg };
    Kind kind = Literal;
    QString text;  // literal text, or the variable name
    int dataSet = -1; // Field, Aggregate: index into ReportContext::DataSets()
    int field = -1;   // Field, Aggregate: index into that data set's fields; -1 when unknown
    Function function = Sum;
    std::shared_ptr<const ReportChoice> choice = nullptr; // Choice
};

struct ReportText
{
    std::vector<ReportTextPart> parts;
    bool usesPageNumbers = false;
    bool IsPlain() const { return parts.size() == 1 && parts.front().kind == ReportTextPart::Literal; }
};

struct ReportChoice
{
    ReportText left, right; // compared as they print
    bool equal = true;      // "=", else "<>"
    ReportText then, otherwise;
};

// The data a report is prepared from: the document's variables and data sets, the
// template's own variables (quoted texts) as fallback, and the moment of preparation.
class ReportContext
{
public:
    ReportContext(const ReportDataProvider &provider, const ReportTemplate &report,
                  QDateTime now = QDateTime::currentDateTime());

    const std::vector<ReportDataSet> &DataSets() const { return m_dataSets; }
    int FindDataSet(const QString &name) const; // -1 when none, names without case

    ReportText Compile(const QString &text) const;

    // Expands for the current row of each data set (rows[i] for DataSets()[i]). Page numbers
    // come out as the markers below when pageNumber is 0, to be filled in after pagination.
    // `numberFormat` prints numeric values through a display format ("%2.3f"). `number`, when
    // given, tells whether the text is one value (a variable, field or aggregate) that is a
    // number: a number type, or a figure the document marks as one.
    QString Expand(const ReportText &text, const std::vector<int> &rows, int pageNumber = 0, int totalPages = 0,
                   const QString &numberFormat = QString(), bool *number = nullptr) const;

    QVariant Variable(const QString &name) const;
    // Names asked for that neither the document nor the template knows, in the order met.
    const QStringList &UnknownVariables() const { return m_unknown; }
    // Forgets the variables asked for, so that a report laid out again over the same data
    // names its unknown ones in the order of that layout.
    void ForgetLookups()
    {
        m_variableCache.clear();
        m_unknown.clear();
    }

    // The rows [first, last] of `dataSet` that aggregates in the band being printed run over;
    // without a scope, or for another data set, they run over all rows.
    void SetAggregateScope(int dataSet, int first, int last) { m_scope = {dataSet, first, last}; }
    void ClearAggregateScope() { m_scope = {}; }

    static constexpr QChar PageMarker = QChar(0xE000);
    static constexpr QChar TotalPagesMarker = QChar(0xE001);
    static QString FillPageMarkers(QString text, int pageNumber, int totalPages);

private:
    const ReportDataProvider &m_provider;
    std::vector<ReportDataSet> m_dataSets;
    std::vector<QHash<QString, int>> m_fieldIndex; // lower-case field name -> column
    QHash<QString, QString> m_templateVariables;    // lower-case name -> text
    mutable QHash<QString, QVariant> m_variableCache;
    mutable QStringList m_unknown;
    QDateTime m_now;
    struct Scope
    {
        int dataSet = -1, first = 0, last = -1;
    } m_scope;

    QVariant AggregateValue(const ReportTextPart &part) const;
    // The value of a field of the current row; null when there is no such field or row.
    QVariant FieldValue(const ReportTextPart &part, const std::vector<int> &rows) const;
    // `DataSet."Field"` into part's data set and field; false when expr is not of that form.
    bool ReadField(const QString &expr, ReportTextPart &part) const;
    // What a bracketed expression names; `pages` is set when it is a page number.
    ReportTextPart Classify(QString expr, bool &pages) const;
    friend class ChoiceReader;
};

// Text of a value as a report prints it: numbers without locale, dates in ISO form.
QString ReportValueText(const QVariant &value);
// A number through a display format: "%[width][.precision]type" with type f or n (fixed),
// e (exponent), g (shortest) or d (integer), text around it kept. Locale-independent.
// Width and precision beyond what a memo can show are clamped to the limits below.
QString FormatReportValue(double value, const QString &format);
inline constexpr int ReportFormatMaxWidth = 255;
inline constexpr int ReportFormatMaxPrecision = 20;
// Whether `format` asks for more than those limits (and is printed clamped).
bool ReportFormatExceedsLimits(const QString &format);
