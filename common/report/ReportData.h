#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// A figure a document prints its own way ("12531.666", with its fixed decimals): a report
// prints `text` under any display format, and a spreadsheet keeps it as the number it shows.
// Documents whose figures are plain numbers hand over the number itself instead.
struct ReportFigure
{
    double value = 0;
    QString text;
    bool operator==(const ReportFigure &) const = default;
};
// The figure as a report value; toString() gives its text and toDouble() its value.
QVariant ReportFigureValue(double value, const QString &text);
// The figure a value holds, if it is one.
const ReportFigure *ReportFigureOf(const QVariant &value);

// A named table a template can list in a data band ([frxDsBallast."Tank"]).
struct ReportDataSet
{
    QString name;
    QStringList fields;
    std::vector<QVariantList> rows; // one value per field, in `fields` order
    // A document with many rows gives them on demand instead of as copies in `rows`: `count`
    // rows whose values `value` returns. It must outlive the report it is given to.
    qsizetype count = 0;
    std::function<QVariant(qsizetype row, int field)> value;

    qsizetype RowCount() const { return value ? count : static_cast<qsizetype>(rows.size()); }
    // Null when the row or the field does not exist.
    QVariant Value(qsizetype row, int field) const
    {
        if (row < 0 || row >= RowCount() || field < 0 || field >= fields.size())
            return {};
        if (value)
            return value(row, field);
        const QVariantList &r = rows[static_cast<size_t>(row)];
        return field < r.size() ? r[field] : QVariant();
    }
};

// What a document offers a report: variables by name (matched without case) and data sets.
class ReportDataProvider
{
public:
    virtual ~ReportDataProvider() = default;
    // std::nullopt when the document does not know the name; the engine then prints nothing.
    virtual std::optional<QVariant> ReportValue(const QString &name) const = 0;
    virtual std::vector<ReportDataSet> ReportDataSets() const { return {}; }
    // What the report is ("Draught survey report"), for the subject of exported documents;
    // empty leaves it to whoever exports.
    virtual QString ReportSubject() const { return {}; }
};
