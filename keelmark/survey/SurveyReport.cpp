// The survey's answers to the report engine: the 82 variables and the ballast data set.
#include "UnitBase.h"

#include <QHash>

#include <algorithm>

namespace {

// Variable names match without regard to ASCII letter case only.
QString FoldAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

struct ReportIndex
{
    std::vector<QString> names;         // report order
    QHash<QString, int> fieldByName;    // folded name -> field
};

const ReportIndex &Index()
{
    static const ReportIndex index = [] {
        ReportIndex ix;
        const auto &fields = SurveyDocument::Fields();
        std::vector<std::pair<int, int>> ranked; // (rank, field)
        for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
            const SurveyFieldInfo &f = fields[static_cast<size_t>(i)];
            if (f.reportName) {
                ranked.emplace_back(f.reportRank, i);
                ix.fieldByName.insert(FoldAscii(QString::fromLatin1(f.reportName)), i);
            }
        }
        std::sort(ranked.begin(), ranked.end());
        for (const auto &[rank, field] : ranked)
            ix.names.push_back(QString::fromLatin1(fields[static_cast<size_t>(field)].reportName));
        return ix;
    }();
    return index;
}

} // namespace

const std::vector<QString> &SurveyDocument::ReportVariableNames()
{
    return Index().names;
}

bool SurveyDocument::frxRepGetValue(const QString &varName, QString &value) const
{
    const auto &map = Index().fieldByName;
    const auto it = map.constFind(FoldAscii(varName));
    if (it == map.constEnd()) {
        if (varName.compare(QLatin1String("Checks"), Qt::CaseInsensitive) != 0)
            return false;
        value = Checks().join(QLatin1Char('\n'));
        return true;
    }
    value = DisplayText(it.value());
    return true;
}

std::optional<QVariant> SurveyDocument::ReportValue(const QString &name) const
{
    QString value;
    if (!frxRepGetValue(name, value))
        return std::nullopt;
    return QVariant(value);
}

ReportDataSet SurveyDocument::BallastDataSet() const
{
    ReportDataSet ds;
    ds.name = QStringLiteral("frxDsBallast");
    ds.fields = {QStringLiteral("Tank"),         QStringLiteral("Capacity"),      QStringLiteral("Density"),
                 QStringLiteral("InitSounding"), QStringLiteral("InitVolume"),    QStringLiteral("InitWeight"),
                 QStringLiteral("FinalSounding"), QStringLiteral("FinalVolume"), QStringLiteral("FinalWeight")};
    static const BallastColumn columns[] = {BallastColumn::Capacity,    BallastColumn::Density,
                                            BallastColumn::InitSounding, BallastColumn::InitVolume,
                                            BallastColumn::InitWeight,  BallastColumn::FinalSounding,
                                            BallastColumn::FinalVolume, BallastColumn::FinalWeight};
    ds.rows.reserve(static_cast<size_t>(m_ballast.RowCount()));
    for (int r = 0; r < m_ballast.RowCount(); ++r) {
        QVariantList row;
        row.reserve(9);
        row.append(m_ballast.Row(r).Tank);
        for (const BallastColumn c : columns) {
            const std::optional<double> v = m_ballast.Value(r, c, MState);
            row.append(v ? QVariant(*v) : QVariant());
        }
        ds.rows.push_back(std::move(row));
    }
    return ds;
}

std::vector<ReportDataSet> SurveyDocument::ReportDataSets() const
{
    return {BallastDataSet()};
}
