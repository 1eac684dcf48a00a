#pragma once

#include "ProgramEnvironment.h"
#include "ReportLayout.h"

#include <QByteArray>
#include <QString>

class QPainter;

// What exported documents say about themselves.
struct ReportDocumentInfo
{
    QString title;
    QString subject;
    QString creator = Maker::Name;
    // Where an export of the report is proposed: folder and name, without extension.
    QString fileBase;
    QString author = Maker::Name;
};

// The particulars of `provider`'s report from the template at `templatePath`: titled by the
// template's name, about what the document says its report is, else `subject`, else the title.
ReportDocumentInfo ReportInfoFor(const ReportDataProvider &provider, const QString &templatePath,
                                 const QString &subject = QString());

// Draws one prepared page. The painter's units must be pixels at 96 per inch from the
// paper's top-left corner (scale the painter for the device first).
void PaintReportPage(QPainter &painter, const PreparedPage &page);

// The exporters. They only read the prepared pages and return the file's bytes; callers
// save them with SaveFileAtomic. Need a QGuiApplication (fonts). `progress` hears of each
// page; when it answers false the export throws ReportCancelled.
QByteArray ExportReportPdf(const PreparedReport &report, const ReportDocumentInfo &info = {},
                           const ReportProgress &progress = {});
// Plain text on a character grid: no page breaks, no frames, no empty lines, and runs of
// columns that are blank on every line closed up. UTF-8, LF line ends.
QByteArray ExportReportText(const PreparedReport &report, const ReportProgress &progress = {});
// One fixed-width block per page, not centred, no background.
QByteArray ExportReportHtml(const PreparedReport &report, const ReportDocumentInfo &info = {},
                            const ReportProgress &progress = {});
// An OpenDocument text file with the pages' objects at their places.
QByteArray ExportReportOdt(const PreparedReport &report, const ReportDocumentInfo &info = {},
                           const ReportProgress &progress = {});
// Rich text: each page a section, its texts and frames in positioned frames, lines and
// rectangles as drawing objects, the page header's and footer's texts as the section's
// header and footer.
QByteArray ExportReportRtf(const PreparedReport &report, const ReportDocumentInfo &info = {},
                           const ReportProgress &progress = {});
// Spreadsheets: the texts on a grid of rows and columns taken from their places, one sheet,
// a page break where a page begins, figures as numbers with the decimals they print with.
QByteArray ExportReportOds(const PreparedReport &report, const ReportDocumentInfo &info = {},
                           const ReportProgress &progress = {});
QByteArray ExportReportXlsx(const PreparedReport &report, const ReportDocumentInfo &info = {},
                            const ReportProgress &progress = {});

// The export file types by name, as the companions' --format takes them.
const QStringList &ReportFormats();
// "pdf, txt, ... or xlsx", for messages.
QString ReportFormatList();
// One of the exporters by its file type (any case). Throws AppError for another type.
QByteArray ExportReport(const PreparedReport &report, const QString &format, const ReportDocumentInfo &info = {},
                        const ReportProgress &progress = {});
// Tells `progress` that `done` of `total` steps are done; throws ReportCancelled when told to stop.
void ReportStep(const ReportProgress &progress, size_t done, size_t total);

// Lays out the template at `templatePath` over `provider` and writes `outPath` in `format`
// (one of ReportFormats()). Throws AppError: "Unable to find '<name>' file." when the
// template is missing, the reader's message when it is damaged, the saving error otherwise.
// Returns the report without its pages: its warnings, and whether every object found its place.
PreparedReport WriteReport(const ReportDataProvider &provider, const QString &templatePath, const QString &format,
                           const QString &outPath);
// The same with the template at `templatePath` already read into `report`.
PreparedReport WriteReport(const ReportDataProvider &provider, const ReportTemplate &report, const QString &templatePath,
                           const QString &format, const QString &outPath);

// The message shown when a standard template is missing; `name` without folder.
QString MissingTemplateMessage(const QString &name);
