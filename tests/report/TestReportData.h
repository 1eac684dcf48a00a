/*
 * Helpers shared by the report tests. MapProvider answers the engine's requests for variables,
 * data sets and the subject from its public containers, which a test fills before layout.
 * NumberedRows builds a two-field data set of tanks and weights. Memo and Band fill the model
 * structures with a place and a size. SavePages paints prepared pages to PNG files. A test builds
 * a template from Band and Memo, fills a MapProvider, and hands both to the layout functions whose
 * results SavePages can draw.
 */
#pragma once

#include "ReportData.h"
#include "ReportExport.h"
#include "ReportLayout.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>

// A document stand-in: variables by name (answered without case) and data sets.
class MapProvider : public ReportDataProvider
{
public:
    QHash<QString, QVariant> values;
    std::vector<ReportDataSet> sets;
    QString subject;
    // Counts every ReportValue call. It is mutable because the lookup is const, and nothing here
    // resets it.
    mutable int asked = 0;

    std::optional<QVariant> ReportValue(const QString &name) const override
    {
        ++asked;
        // A linear scan rather than a hash lookup, because the name must match without regard to
        // case. If two keys differ only in case, whichever the hash iterates first answers.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return std::nullopt;
    }
    std::vector<ReportDataSet> ReportDataSets() const override { return sets; }
    QString ReportSubject() const override { return subject; }
};

inline ReportDataSet NumberedRows(const QString &name, int count)
{
    ReportDataSet set;
    set.name = name;
    set.fields = {QStringLiteral("Tank"), QStringLiteral("Weight")};
    for (int i = 1; i <= count; ++i)
        // Weights as a survey gives them: printed with their decimals, numbers all the same.
        set.rows.push_back({QStringLiteral("Tank %1").arg(i, 5, 10, QLatin1Char('0')),
                            ReportFigureValue(i * 10, QStringLiteral("%1.000").arg(i * 10))});
    return set;
}

inline ReportObject Memo(const QString &name, double left, double top, double width, double height, const QString &text)
{
    ReportObject o;
    o.type = ReportObjectType::Memo;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.text = text;
    return o;
}

inline ReportBand Band(ReportBandType type, const QString &name, double top, double height)
{
    ReportBand b;
    b.type = type;
    b.name = name;
    b.top = top;
    b.height = height;
    // Every band spans 718 px, the width the test templates give their full-line memos.
    b.width = 718;
    return b;
}

// The first two pages of a prepared report as pictures under the screenshots folder
// ("report_<name>_page<n>.png"), to be looked at.
inline void SavePages(const PreparedReport &r, const QString &name)
{
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    // Writes at most the first two pages; a report with no pages writes no file.
    for (size_t i = 0; i < r.pages.size() && i < 2; ++i) {
        QImage image(QSize(qRound(r.pages[i].width), qRound(r.pages[i].height)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintReportPage(painter, r.pages[i]);
        painter.end();
        image.save(QStringLiteral(SUITE_SCREENSHOT_DIR "/report_%1_page%2.png").arg(name).arg(i + 1));
    }
}
