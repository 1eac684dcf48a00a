#pragma once

#include "ReportLayout.h"
#include "ReportTemplate.h"

#include <QRectF>
#include <QString>

#include <vector>

// Template edits the designer makes, apart from any widget: what a new template holds, the
// band kinds a user may add, names, band order and the paper sizes offered.

// An object of the page being designed: its band and its place in that band's list, which is
// also its drawing order (the last one is in front).
struct ObjectRef
{
    int band = -1;
    int index = -1;
    auto operator<=>(const ObjectRef &) const = default;
};

struct BandKind
{
    ReportBandType type;
    const char *caption;
    const char *prefix; // of new band names: "MasterData" makes "MasterData1"
};
// The kinds the engine lays out, in the order a report prints them.
const std::vector<BandKind> &BandKinds();
const BandKind &BandKindOf(ReportBandType type);

struct PaperSize
{
    const char *caption;
    double width, height; // mm, portrait
    int code;             // the stored PaperSize number; 256 for a size of one's own
};
const std::vector<PaperSize> &PaperSizes();
// The entry whose portrait size matches (either way round), or nullptr.
const PaperSize *FindPaperSize(double width, double height);

inline constexpr double DesignerBandGap = 20; // px between bands, where their captions show

// Arial 10 pt, 10 mm margins, A4 portrait; a title band and a page footer to start from.
ReportTemplate NewReportTemplate();

// A position or size the designer works out, to the 1/10000 px the format is written with.
double Tidy(double px);

// The page's printable width in px, which every band spans.
double PrintableWidth(const ReportPage &page);
// Band indices top to bottom, as the engine orders them.
std::vector<int> BandOrder(const ReportPage &page);
// Gives the bands consecutive tops with the usual gap, keeping their order.
void RestackBands(ReportPage &page);

// "Memo7" when Memo6 is the highest of its kind on the page (objects and bands share one
// name space).
QString UniqueName(const ReportPage &page, const QString &prefix);

// Adds a band of `type` where that kind prints (a child after `after`, when given) and
// returns its index.
int AddBand(ReportPage &page, ReportBandType type, int after = -1);

// A new text, line or rectangle object with the designer's defaults, named for `page`.
ReportObject NewObject(const ReportPage &page, ReportObjectType type);

// Page setup: paper, orientation, margins. Band widths follow the printable width and the
// stored PaperSize number follows the paper.
void SetPaper(ReportPage &page, double widthMm, double heightMm, bool landscape);

// Copy and paste of objects as the file stores them, so whatever they carry survives.
QByteArray ObjectsToBytes(const std::vector<ReportObject> &objects);
std::vector<ReportObject> ObjectsFromBytes(const QByteArray &bytes); // empty when not ours

// Point size of a stored font height and back (negative px at 96 per inch).
int FontPoints(int height);
int FontHeight(int points);

// Memo text as stored ("\r\n" line ends) and as edited ("\n").
QString EditableText(const QString &stored);
QString StoredText(const QString &edited);
