// The floor of a PDF report: a bare QPdfWriter drawing one text line per row, on the page,
// resolution, margins, font and row height of the route report's data band, read one line
// at a time.
//   floor_pdf LINES OUT

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_pdf LINES OUT\n");
        return 1;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    // A4 at 600 dpi without margins, drawn in 96 dpi units as the report pages are.
    constexpr double Margin = 10 / 25.4 * 96, PageHeight = 297 / 25.4 * 96, RowHeight = 19, Baseline = 15;
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (!painter.isActive()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    painter.scale(600 / 96.0, 600 / 96.0);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    font.setKerning(false);
    painter.setFont(font);
    double y = Margin;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (y + RowHeight > PageHeight - Margin) {
            writer.newPage();
            y = Margin;
        }
        painter.drawText(QPointF(Margin, y + Baseline), QString::fromUtf8(line));
        y += RowHeight;
    }
    return painter.end() ? 0 : 1;
}
