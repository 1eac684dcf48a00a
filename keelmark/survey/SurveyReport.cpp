// The survey's answers to the report engine: the 82 variables of its values, the units and
// method that go with them, and the ballast data set.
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

// Texts a template prints beside the figures, which are not values of the survey: the units
// of the figures, which follow the unit system, and how the survey was made.
struct CaptionVariable
{
    const char *name;
    QString (*value)(const SurveyDocument &survey);
};

const CaptionVariable CaptionVariables[] = {
    {"UnitLength", [](const SurveyDocument &d) { return d.IsMetric() ? QStringLiteral("m") : QStringLiteral("ft"); }},
    {"UnitWeight", [](const SurveyDocument &) { return QStringLiteral("t"); }},
    {"UnitTPC", [](const SurveyDocument &d) { return d.IsMetric() ? QStringLiteral("t/cm") : QStringLiteral("t/in"); }},
    // As the M.C.T. figures are typed or tabled: per centimetre or metre, per inch or foot.
    {"UnitMCT",
     [](const SurveyDocument &d) {
         if (d.IsMetric())
             return d.MctType == mtMeters ? QStringLiteral("t\u00B7m/m") : QStringLiteral("t\u00B7m/cm");
         return d.MctType == mtFeet ? QStringLiteral("t\u00B7ft/ft") : QStringLiteral("t\u00B7ft/in");
     }},
    {"UnitDensity", [](const SurveyDocument &) { return QStringLiteral("t/m\u00B3"); }},
    {"UnitVolume", [](const SurveyDocument &d) { return d.IsMetric() ? QStringLiteral("m\u00B3") : QStringLiteral("ft\u00B3"); }},
    // The names the main window's status bar gives the kind of survey and its condition.
    {"SurveyMethod",
     [](const SurveyDocument &d) {
         switch (d.MState) {
         case psManualMetric: return QStringLiteral("Manual Metric");
         case psManualImperial: return QStringLiteral("Manual Imperial");
         case psAutoMetric: return QStringLiteral("Auto Metric");
         case psAutoImperial: return QStringLiteral("Auto Imperial");
         case psEmpty: break;
         }
         return QString();
     }},
    {"Condition", [](const SurveyDocument &d) { return d.IsLoading ? QStringLiteral("Loading") : QStringLiteral("Discharging"); }},
    // The figures a surveyor would question, one a line; empty when there are none.
    {"Checks", [](const SurveyDocument &d) { return d.Checks().join(QLatin1Char('\n')); }},
};

const CaptionVariable *FindCaption(const QString &folded)
{
    for (const CaptionVariable &c : CaptionVariables)
        if (FoldAscii(QString::fromLatin1(c.name)) == folded)
            return &c;
    return nullptr;
}

} // namespace

const std::vector<QString> &SurveyDocument::ReportVariableNames()
{
    return Index().names;
}

const std::vector<QString> &SurveyDocument::ReportCaptionNames()
{
    static const std::vector<QString> names = [] {
        std::vector<QString> out;
        for (const CaptionVariable &c : CaptionVariables)
            out.push_back(QString::fromLatin1(c.name));
        return out;
    }();
    return names;
}

bool SurveyDocument::frxRepGetValue(const QString &varName, QString &value) const
{
    const QString folded = FoldAscii(varName);
    const auto &map = Index().fieldByName;
    if (const auto it = map.constFind(folded); it != map.constEnd()) {
        value = DisplayText(it.value());
        return true;
    }
    if (const CaptionVariable *caption = FindCaption(folded)) {
        value = caption->value(*this);
        return true;
    }
    return false;
}

std::optional<QVariant> SurveyDocument::ReportValue(const QString &name) const
{
    QString value;
    if (!frxRepGetValue(name, value))
        return std::nullopt;
    // A figure prints with its field's decimals as frxRepGetValue gives it, and is still a
    // number to whoever keeps numbers (a spreadsheet).
    const auto it = Index().fieldByName.constFind(FoldAscii(name));
    if (it != Index().fieldByName.constEnd() && Fields()[static_cast<size_t>(it.value())].kind == FieldKind::Number
        && !value.isEmpty())
        return ReportFigureValue(Number(it.value()), value);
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
