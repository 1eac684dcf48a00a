#pragma once

#include "ReportBinding.h"
#include "ReportData.h"
#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QStringList>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <vector>

// A prepared (paginated) report: every object placed on its page with its text already
// broken into measured lines. Painters and exporters only draw what is here, so preview,
// print and PDF show the same lines. Coordinates in pixels at 96 per inch from the paper's
// top-left corner.

struct PreparedTextLine
{
    QPointF baseline; // start of the line's baseline
    // The advance of right and centred lines, and of lines wider than their box; for a left
    // line that fits, a bound of it no wider than the box (nothing needs more).
    double width = 0;
    QString text;
};

// What every object laid out from one template object has in common; taken once per
// template object and shared, so that a long report does not copy it for every row.
struct PreparedStyle
{
    QString name;
    QString shape;
    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportFrame frame;
    qint64 fillColor = ReportColorNone;
    ReportBandType band = ReportBandType::MasterData; // the kind of band that printed it

    // The style of a template object printed in a band of `band`'s kind.
    static std::shared_ptr<const PreparedStyle> Of(const ReportObject &o, ReportBandType band);
    // A plain memo's, for objects made up without a template object.
    static const std::shared_ptr<const PreparedStyle> &Plain();
};

// The layout reuses these from band to band and sets every field of each: a field added
// here is to be set there too.
struct PreparedObject
{
    ReportObjectType type = ReportObjectType::Memo;
    std::shared_ptr<const PreparedStyle> style = PreparedStyle::Plain(); // never null
    QRectF rect;
    QLineF line; // Line objects
    QString text; // the whole expanded text of a memo
    // The text prints one value of the data (a variable, field or aggregate) that is a number,
    // so that a spreadsheet may keep it as one; a text that merely looks like a figure is not.
    bool numeric = false;
    // Most memos hold one line: it is kept in place rather than allocated for every row.
    QVarLengthArray<PreparedTextLine, 1> lines;
    std::shared_ptr<const QImage> picture;
};

struct PreparedPage
{
    double width = 0, height = 0; // paper size in px
    std::vector<PreparedObject> objects;
};

struct PreparedReport
{
    std::vector<PreparedPage> pages;
    double paperWidthMm = 210, paperHeightMm = 297; // a turned page's as the upright sheet
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10}; // the template's, as page setup shows them
    QStringList warnings; // e.g. an object cut off because it is taller than the page
    // Some object found no place whole on its page (beyond the margins, or taller than a
    // page holds): one of the warnings says which.
    bool incomplete = false;
};

// Told how far a long job has come (`done` of `total` steps); returning false stops the job,
// which then throws ReportCancelled.
using ReportProgress = std::function<bool(qint64 done, qint64 total)>;
struct ReportCancelled
{
};

// Lays the template out over the provider's data. A band taller than the space of an empty
// page continues on the pages that follow, broken between its objects. Never loops: an object
// no page can hold goes on a page of its own and is cut off, with a warning, as are a page's
// own bands when taller than the page; a variable nothing answers is warned about once. Positions, sizes, gaps, fonts, margins and paper beyond what a page can
// hold are limited to it, each with a warning. Throws AppError for a template with no page or
// a page with no room between its margins.
PreparedReport PrepareReport(const ReportTemplate &report, const ReportDataProvider &provider,
                             const QDateTime &now = QDateTime::currentDateTime(), const ReportProgress &progress = {});

// Receives each page as soon as it is complete, in page order.
using ReportPageSink = std::function<void(PreparedPage &&page)>;

// Lays the template out as PrepareReport does, but hands each page to `sink` when it is
// complete instead of keeping it, so that memory does not grow with the report's length.
// The page count [TotalPages#] asks for is taken by a first, lighter pass, unless given as
// `totalPages`. Returns the report without pages: paper, margins, warnings.
PreparedReport StreamReport(const ReportTemplate &report, const ReportDataProvider &provider, const ReportPageSink &sink,
                            const QDateTime &now = QDateTime::currentDateTime(), const ReportProgress &progress = {},
                            int totalPages = 0);

// A template made ready to be laid out over a document, as often as an export needs: the
// document's data is taken once. Throws PrepareReport's AppError.
class ReportRun
{
public:
    ReportRun(const ReportTemplate &report, const ReportDataProvider &provider,
              const QDateTime &now = QDateTime::currentDateTime());
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // The report without pages: paper, margins and the warnings of limiting the template.
    PreparedReport Paper() const;
    // The pages the report has, laid out lightly (only what decides a band's height).
    int PageCount();
    // StreamReport's layout.
    PreparedReport Stream(const ReportPageSink &sink, const ReportProgress &progress = {}, int totalPages = 0);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Loads the fonts of `report`'s objects on this thread, so that a layout here finds them
// ready: one may be done while the document is still being read.
void PreloadReportFonts(const ReportTemplate &report);

// The font a template font stands for, sized in pixels and unhinted so that its measures
// hold on every device. Needs a QGuiApplication.
QFont ReportQFont(const ReportFont &font);
// The font's size in pixels: at least 1, at most ReportMaxFontPixels.
int ReportFontPixels(const ReportFont &font);
inline constexpr int ReportMaxFontPixels = 20000;
// The RGB colour of a stored colour value; system colours map to their usual values.
QColor ReportQColor(qint64 color);

inline constexpr double ReportPixelsPerMm = 96.0 / 25.4;
