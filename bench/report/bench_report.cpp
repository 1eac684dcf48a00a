// Laying out a long report and writing it to PDF and text: cost should grow linearly with
// the rows (compare the per-row times of the three sizes).
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Serves one data set, named as the template's data band expects, with `count` rows of six fields.
// The only variable it answers is Title.
class Rows : public ReportDataProvider
{
public:
    explicit Rows(int count)
    {
        m_set.name = QStringLiteral("frxDsRouteWaypoints");
        m_set.fields = {QStringLiteral("OrdNumber"), QStringLiteral("WpName"), QStringLiteral("CalcLatitude"),
                        QStringLiteral("CalcLongitude"), QStringLiteral("CalcCourse"), QStringLiteral("CalcDistance")};
        // Minutes cycle with i % 60, courses are (i*7) % 360 + 0.5 and distances i*0.37. For row
        // 100 that is "54° 40.123' N", course 340.5 and distance 37.
        for (int i = 1; i <= count; ++i)
            m_set.rows.push_back({i, QStringLiteral("Waypoint number %1").arg(i), QStringLiteral("54\u00b0 %1.123' N").arg(i % 60),
                                  QStringLiteral("010\u00b0 %1.456' E").arg(i % 60), (i * 7) % 360 + 0.5, i * 0.37});
    }
    std::optional<QVariant> ReportValue(const QString &name) const override
    {
        // The match ignores case. Any other name returns nullopt, and the report decides what to
        // do with it.
        if (name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
            return QVariant(QStringLiteral("Benchmark route"));
        return std::nullopt;
    }
    std::vector<ReportDataSet> ReportDataSets() const override { return {m_set}; }

private:
    ReportDataSet m_set;
};

// Every cell is 19 high with a bottom frame line. The display kind and format are set only when a
// format is given, so text cells keep the defaults.
ReportObject Cell(const QString &name, double left, double width, const QString &text, ReportHAlign align, const QString &format = {})
{
    ReportObject o;
    o.name = name;
    o.left = left;
    o.width = width;
    o.height = 19;
    o.text = text;
    o.hAlign = align;
    o.frame.lines = FrameBottom;
    if (!format.isEmpty()) {
        o.displayKind = QStringLiteral("fkNumeric");
        o.displayFormat = format;
    }
    return o;
}

// One page holds a 24-high header, a 19-high master data band at top 50 bound to
// frxDsRouteWaypoints, and a footer at top 100. The data cells sit edge to edge: 0+60, 60+208=268,
// 268+125=393, 393+135=528, 528+90=618, 618+100=718, which matches the footer cell's width of 718.
ReportTemplate Template()
{
    ReportPage page;
    ReportBand header;
    header.type = ReportBandType::PageHeader;
    header.name = QStringLiteral("PageHeader1");
    header.height = 24;
    header.objects.push_back(Cell(QStringLiteral("Title"), 0, 500, QStringLiteral("[Title]"), ReportHAlign::Left));
    ReportBand data;
    data.type = ReportBandType::MasterData;
    data.name = QStringLiteral("Data");
    data.top = 50;
    data.height = 19;
    data.dataSetName = QStringLiteral("frxDsRouteWaypoints");
    // Fills in, for example, [frxDsRouteWaypoints."WpName"] for each cell's text.
    const QString ds = QStringLiteral("[frxDsRouteWaypoints.\"%1\"]");
    data.objects = {Cell(QStringLiteral("No"), 0, 60, ds.arg(QStringLiteral("OrdNumber")), ReportHAlign::Center),
                    Cell(QStringLiteral("Name"), 60, 208, ds.arg(QStringLiteral("WpName")), ReportHAlign::Left),
                    Cell(QStringLiteral("Lat"), 268, 125, ds.arg(QStringLiteral("CalcLatitude")), ReportHAlign::Left),
                    Cell(QStringLiteral("Lon"), 393, 135, ds.arg(QStringLiteral("CalcLongitude")), ReportHAlign::Left),
                    Cell(QStringLiteral("Course"), 528, 90, ds.arg(QStringLiteral("CalcCourse")), ReportHAlign::Right, QStringLiteral("%2.1f")),
                    Cell(QStringLiteral("Dist"), 618, 100, ds.arg(QStringLiteral("CalcDistance")), ReportHAlign::Right, QStringLiteral("%2.2f"))};
    ReportBand footer;
    footer.type = ReportBandType::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.top = 100;
    footer.height = 24;
    footer.objects.push_back(Cell(QStringLiteral("PageNo"), 0, 718, QStringLiteral("Page [Page#] of [TotalPages#]"), ReportHAlign::Right));
    page.bands = {header, data, footer};
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

void LayOut(benchmark::State &state)
{
    // The rows and template are built outside the loop, so only the layout is timed.
    const Rows rows(static_cast<int>(state.range(0)));
    const ReportTemplate t = Template();
    for (auto _ : state) {
        PreparedReport r = PrepareReport(t, rows);
        benchmark::DoNotOptimize(r.pages.size());
    }
    // Items are counted per row, so the output gives a per-row time to compare across the two
    // sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LayOutAndWritePdf(benchmark::State &state)
{
    const Rows rows(static_cast<int>(state.range(0)));
    const ReportTemplate t = Template();
    for (auto _ : state) {
        // Layout and PDF export both run inside the timing.
        const QByteArray pdf = ExportReportPdf(PrepareReport(t, rows));
        benchmark::DoNotOptimize(pdf.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LayOutAndWriteText(benchmark::State &state)
{
    const Rows rows(static_cast<int>(state.range(0)));
    const ReportTemplate t = Template();
    for (auto _ : state) {
        // Layout and text export both run inside the timing.
        const QByteArray text = ExportReportText(PrepareReport(t, rows));
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One memo holding a single unbroken text (a ship's name of that many letters), wrapped to
// its width and stretched: the time per character should stay the same at every length.
void LongUnbrokenText(benchmark::State &state)
{
    // Answers every variable name with the same long string and offers no data sets.
    class Name : public ReportDataProvider
    {
    public:
        explicit Name(qsizetype length)
        {
            m_name.reserve(length);
            // The letters cycle A to Z, so a length of 30 gives the alphabet followed by "ABCD",
            // with no spaces to break on.
            for (qsizetype i = 0; i < length; ++i)
                m_name += QChar(char16_t(u'A' + i % 26));
        }
        std::optional<QVariant> ReportValue(const QString &) const override { return QVariant(m_name); }
        std::vector<ReportDataSet> ReportDataSets() const override { return {}; }

    private:
        QString m_name;
    };
    const Name name(state.range(0));
    ReportTemplate t;
    t.pages.emplace_back();
    ReportBand title;
    title.type = ReportBandType::ReportTitle;
    title.name = QStringLiteral("Title");
    title.height = 20;
    // Both the band and the memo stretch, so the 300-wide memo wraps the unbroken text over many
    // lines and the band grows to hold them.
    title.stretched = true;
    ReportObject memo = Cell(QStringLiteral("ShipName"), 0, 300, QStringLiteral("[ShipName]"), ReportHAlign::Left);
    memo.stretch = true;
    title.objects.push_back(memo);
    t.pages.front().bands.push_back(title);
    for (auto _ : state) {
        const QByteArray text = ExportReportText(PrepareReport(t, name));
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Runs at 16 Ki, 64 Ki and 1 Mi characters.
BENCHMARK(LongUnbrokenText)->Arg(16 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOut)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutAndWritePdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutAndWriteText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
