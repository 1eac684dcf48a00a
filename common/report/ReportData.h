#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// A named table a template can list in a data band ([frxDsBallast."Tank"]).
struct ReportDataSet
{
    QString name;
    QStringList fields;
    std::vector<QVariantList> rows; // one value per field, in `fields` order
};

// What a document offers a report: variables by name (matched without case) and data sets.
class ReportDataProvider
{
public:
    virtual ~ReportDataProvider() = default;
    // std::nullopt when the document does not know the name; the engine then prints nothing.
    virtual std::optional<QVariant> ReportValue(const QString &name) const = 0;
    virtual std::vector<ReportDataSet> ReportDataSets() const { return {}; }
};
