#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// The report template model: the part of the .fr3 format the suite lays out. Whatever the
// reader does not interpret (attributes, elements, other bands) is kept as it was read and
// written back, so a template edited elsewhere survives a round trip through the suite.
//
// Units as in the file: positions and sizes in pixels at 96 per inch relative to the band
// (objects) or the page's printable area (bands); paper and margins in millimetres.

using ReportAttributes = std::vector<std::pair<QString, QString>>;
// Attribute names in the order the file gave them, so that a rewrite keeps their order and an
// edited template differs from its file only where it was edited. The order is no part of
// what a template says: templates that differ only in it are equal.
struct ReportAttributeOrder : std::vector<QString>
{
    bool operator==(const ReportAttributeOrder &) const { return true; }
};

// An element kept verbatim. `position` is the number of interpreted siblings that came
// before it, so it is written back in its place.
struct ReportExtraNode
{
    QString name;
    ReportAttributes attributes;
    QString text;
    std::vector<ReportExtraNode> children;
    int position = 0;

    bool operator==(const ReportExtraNode &other) const;
};

// Delphi colour values as stored: 0x00BBGGRR, negative for system colours.
inline constexpr qint64 ReportColorNone = 0x1FFFFFFF;
inline constexpr qint64 ReportColorBlack = 0;
inline constexpr qint64 ReportColorWindowText = -16777208;

enum class ReportHAlign { Left, Right, Center, Block };
enum class ReportVAlign { Top, Bottom, Center };

// Frame bits of Frame.Typ.
enum ReportFrameLine { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };
// Bits of Font.Style.
enum ReportFontStyle { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

struct ReportFont
{
    QString name = QStringLiteral("Arial");
    int height = -13; // negative pixels at 96 per inch: -13 is 10 pt
    int style = 0;
    qint64 color = ReportColorBlack;
    bool operator==(const ReportFont &) const = default;
};

struct ReportFrame
{
    int lines = 0; // ReportFrameLine bits
    qint64 color = ReportColorBlack;
    double width = 1;
    bool operator==(const ReportFrame &) const = default;
};

enum class ReportObjectType { Memo, Line, Shape, Picture };

struct ReportObject
{
    ReportObjectType type = ReportObjectType::Memo;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    // Memo
    QString text;
    QString dataSetName; // with dataField: a memo without text prints that field
    QString dataField;
    // DisplayFormat.Kind and .FormatStr: with "fkNumeric", numbers are printed through a
    // format such as "%2.3f" (width, precision; f, n, e, g or d).
    QString displayKind;
    QString displayFormat;
    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool wordWrap = true;
    bool stretch = false; // StretchMode other than smDontStretch: grows to its text
    double gapX = 2, gapY = 1;
    // All kinds
    ReportFrame frame;
    qint64 fillColor = ReportColorNone;
    // Line: drawn from (left, top) to (left + width, top + height)
    bool diagonal = false;
    // Shape: skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2
    QString shape = QStringLiteral("skRectangle");
    // Picture: image bytes found in Picture.PropData, which itself is kept as written
    // (an extra attribute); empty when there is none
    QByteArray picture;

    ReportAttributes extraAttributes;
    std::vector<ReportExtraNode> extraChildren;
    ReportAttributeOrder attributeOrder;

    bool operator==(const ReportObject &) const = default;
};

enum class ReportBandType { ReportTitle, PageHeader, Header, MasterData, Footer, ReportSummary, PageFooter, Child,
                            GroupHeader, GroupFooter };

struct ReportBand
{
    ReportBandType type = ReportBandType::MasterData;
    QString name;
    double top = 0, height = 0; // top orders the bands as the designer shows them
    double left = 0, width = 0;
    QString dataSet, dataSetName; // MasterData
    int rowCount = 0;             // MasterData without a data set prints this many times
    bool stretched = false;       // grows to its tallest stretched object
    bool startNewPage = false;
    bool reprintOnNewPage = false; // Header: repeated at the top of each new page
    // GroupHeader: the expression ("frxDsBallast.\"Kind\"" or "[Kind]") whose change starts a group
    QString condition;
    QString child;                 // name of a TfrxChild band printed right after this one
    std::vector<ReportObject> objects;

    ReportAttributes extraAttributes;
    std::vector<ReportExtraNode> extraChildren;
    ReportAttributeOrder attributeOrder;

    bool operator==(const ReportBand &) const = default;
};

struct ReportPage
{
    QString name;
    double paperWidth = 210, paperHeight = 297; // mm
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    bool landscape = false;
    bool titleBeforeHeader = true;
    std::vector<ReportBand> bands;

    ReportAttributes extraAttributes;
    std::vector<ReportExtraNode> extraChildren;
    ReportAttributeOrder attributeOrder;

    bool operator==(const ReportPage &) const = default;
};

struct ReportTemplate
{
    std::vector<ReportPage> pages;
    ReportAttributes extraAttributes; // of the root
    std::vector<ReportExtraNode> extraChildren;

    bool operator==(const ReportTemplate &) const = default;
};

// Templates nest at most this many element levels, the root included; a deeper one is
// refused with "The report template nests deeper than 256 levels."
inline constexpr int ReportTemplateMaxDepth = 256;
// Reading throws AppError: a file that cannot be read, is not XML, or whose root is not a
// report template is refused with a message naming the file.
ReportTemplate ReadReportTemplate(const QString &path);
ReportTemplate ReadReportTemplateBytes(const QByteArray &bytes, const QString &sourceName = QString());

QByteArray WriteReportTemplate(const ReportTemplate &report);
void SaveReportTemplate(const ReportTemplate &report, const QString &path); // atomic; throws AppError

// Numbers of the format: "," or "." as decimal separator on reading; "." on writing,
// shortest text that reads back to the same value.
double ReadReportNumber(const QString &text);
QString FormatReportNumber(double value);
