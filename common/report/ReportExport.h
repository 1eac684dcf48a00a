#pragma once

#include "ReportLayout.h"

#include <QByteArray>
#include <QString>

class QPainter;

// What exported documents say about themselves.
struct ReportDocumentInfo
{
    QString title;
    QString subject;
    QString creator = QStringLiteral("Orvanto");
};

// Draws one prepared page. The painter's units must be pixels at 96 per inch from the
// paper's top-left corner (scale the painter for the device first).
void PaintReportPage(QPainter &painter, const PreparedPage &page);

// The exporters. They only read the prepared pages and return the file's bytes; callers
// save them with SaveFileAtomic. Need a QGuiApplication (fonts).
QByteArray ExportReportPdf(const PreparedReport &report, const ReportDocumentInfo &info = {});
// Plain text on a character grid: no page breaks, no frames, no empty lines, and runs of
// columns that are blank on every line closed up. UTF-8, LF line ends.
QByteArray ExportReportText(const PreparedReport &report);
// One fixed-width block per page, not centred, no background.
QByteArray ExportReportHtml(const PreparedReport &report, const ReportDocumentInfo &info = {});
// An OpenDocument text file with the pages' objects at their places.
QByteArray ExportReportOdt(const PreparedReport &report, const ReportDocumentInfo &info = {});

// One of the exporters by its file type: "pdf", "txt", "html" or "odt" (any case).
// Throws AppError for another type.
QByteArray ExportReport(const PreparedReport &report, const QString &format, const ReportDocumentInfo &info = {});

// Lays out the template at `templatePath` over `provider` and writes `outPath` in `format`
// ("pdf", "txt", "html" or "odt"). Throws AppError: "Unable to find '<name>' file." when the
// template is missing, the reader's message when it is damaged, the saving error otherwise.
// Returns the layout's warnings.
QStringList WriteReport(const ReportDataProvider &provider, const QString &templatePath, const QString &format,
                        const QString &outPath);

// The message shown when a standard template is missing; `name` without folder.
QString MissingTemplateMessage(const QString &name);
