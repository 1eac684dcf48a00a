// A report template: read, written, read again; then laid out over a small document that
// answers every name the template asks for, and exported to text.
#include "FuzzSupport.h"

#include <AppError.h>
#include <ReportExport.h>
#include <ReportLayout.h>
#include <ReportTemplate.h>

#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

// Answers every variable, numbers and texts by turns, and offers a few rows for every data
// set the template names, with every field it names.
class AnyDocument : public ReportDataProvider
{
public:
    explicit AnyDocument(const ReportTemplate &report)
    {
        static const QRegularExpression field(QStringLiteral("<?([^\\[\\]<>.\"]+)>?\\.\"([^\"]+)\""));
        QHash<QString, QSet<QString>> fields;
        const auto addSet = [&fields](const QString &name) {
            if (!name.isEmpty())
                fields[name];
        };
        for (const ReportPage &page : report.pages)
            for (const ReportBand &band : page.bands) {
                addSet(band.dataSet);
                addSet(band.dataSetName);
                for (const ReportObject &o : band.objects) {
                    if (!o.dataSetName.isEmpty() && !o.dataField.isEmpty())
                        fields[o.dataSetName].insert(o.dataField);
                    for (auto it = field.globalMatch(o.text); it.hasNext();) {
                        const QRegularExpressionMatch m = it.next();
                        fields[m.captured(1)].insert(m.captured(2));
                    }
                }
            }
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            ReportDataSet set;
            set.name = it.key();
            set.fields = QStringList(it.value().cbegin(), it.value().cend());
            for (int r = 0; r < 3; ++r) {
                QVariantList row;
                for (int f = 0; f < set.fields.size(); ++f)
                    row.push_back((r + f) % 2 ? QVariant(QStringLiteral("Row %1").arg(r)) : QVariant(r * 1234.5678 - 1));
                set.rows.push_back(row);
            }
            m_sets.push_back(std::move(set));
        }
    }

    std::optional<QVariant> ReportValue(const QString &name) const override
    {
        if (name.size() % 2)
            return QVariant(QStringLiteral("Text of ") + name);
        return QVariant(-9876.54321 * name.size());
    }
    std::vector<ReportDataSet> ReportDataSets() const override { return m_sets; }

private:
    std::vector<ReportDataSet> m_sets;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto report = ReadWriteRead(
        "template", QStringLiteral("report.fr3"), data, size,
        [](const QString &path) { return std::make_unique<ReportTemplate>(ReadReportTemplate(path)); },
        [](const ReportTemplate &t) { return WriteReportTemplate(t); },
        [](const ReportTemplate &a, const ReportTemplate &b) { return a == b; });
    if (!report)
        return 0;
    const AnyDocument document(*report);
    try {
        const PreparedReport prepared =
            PrepareReport(*report, document, QDateTime(QDate(2024, 2, 29), QTime(13, 45), Qt::UTC));
        ExportReportText(prepared);
    } catch (const AppError &) {
        // A template with nothing to print on is refused with a message, as the programs show it.
    }
    return 0;
}
