// Large random documents of every kind, written, read back and written again: the second
// file is the first byte for byte. Texts hold markup characters, white space, line breaks,
// letters beyond ASCII and what XML cannot carry; numbers span every magnitude.
#include "DataModule.h"
#include "ReportTemplate.h"
#include "RouteFiles.h"
#include "RouteRtz.h"
#include "UtilsWayloft.h"
#include "RoutePlan.h"
#include "SecuringDocument.h"
#include "UnitBase.h"
#include "WaypointLibrary.h"
#include "Xml.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Answers the whole file, or an empty array when it cannot be opened.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Wraps a seeded generator, so every document a row builds follows from its seed, and a failure
// repeats with the same seed.
class Random
{
public:
    explicit Random(quint32 seed) : m_gen(seed) {}

    // Inclusive at both ends: bounded(n) answers 0 to n-1, so Between(1, 100) spans 1 to 100, and
    // Chance(30) is true when the draw lands on 1 to 30.
    int Between(int low, int high) { return low + int(m_gen.bounded(quint32(high - low + 1))); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

    // From 1e-9 to 1e12 either side of zero, zero itself now and then.
    double Number()
    {
        if (Chance(5))
            return 0;
        // The exponent is uniform over [-9, 12), so every decade is equally likely. A draw of 0.5
        // gives 10^1.5, about 31.6.
        const double magnitude = std::pow(10.0, m_gen.generateDouble() * 21 - 9);
        return Chance(50) ? -magnitude : magnitude;
    }
    // From low up to, but not including, high.
    double Within(double low, double high) { return low + m_gen.generateDouble() * (high - low); }

    // `carriable`: without the characters XML cannot carry, which the writers leave out.
    QString Text(int maxLength = 12, bool carriable = false)
    {
        // The pieces cover markup characters, CR, LF and CRLF, the CDATA end ]]>, an already
        // escaped &amp;, and letters beyond ASCII, one of them a surrogate pair. The three
        // uncarriable pieces come last and must stay last, so the count below can exclude them.
        static const QString pieces[] = {
            QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("7"), QStringLiteral(" "), QStringLiteral("&"),
            QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("\t"),
            QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("]]>"),
            QStringLiteral("&amp;"), QStringLiteral("é"), QStringLiteral("Ω"), QStringLiteral("€"), QStringLiteral("漢"),
            QStringLiteral("😀"), QStringLiteral("[Page#]"), QString(QChar(0x01)), QString(QChar(0xFFFE)),
            QString(QChar(0xD800))};
        const int count = int(std::size(pieces)) - (carriable ? 3 : 0);
        QString text;
        // The length counts pieces, not characters, and may be zero; a piece such as ]]> or CRLF
        // adds several characters.
        const int n = Between(0, maxLength);
        for (int i = 0; i < n; ++i)
            text += pieces[Between(0, count - 1)];
        return text;
    }
    // A name XML takes as element or attribute name.
    QString Name(const char *prefix) { return QLatin1String(prefix) + QString::number(Between(0, 999)); }

private:
    QRandomGenerator m_gen;
};

// One document kind: writes a random document of `rows` rows into memory, and reads a file
// and saves it again as the programs do, straight into a file. Both answer the bytes.
struct Kind
{
    // Answers the bytes of the first document, built from the seeded generator.
    std::function<QByteArray(Random &, int rows, const QDir &)> writeRandom;
    // Opens the first document's bytes and saves them again through the program's file functions,
    // answering the second file's bytes.
    std::function<QByteArray(const QByteArray &, const QDir &)> rewrite;
};

QString Saved(const QDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    SaveFileAtomic(path, bytes);
    return path;
}

// The header's WpCount is the row count, and the waypoints get ids and order numbers 1 to rows.
// Texts use every piece, carriable or not.
TRoutePlan RandomRoute(Random &r, int rows)
{
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteNo = r.Text();
    h.RouteName = r.Text();
    h.Departure = r.Text();
    h.Destination = r.Text();
    h.Description = r.Text(40);
    h.Charts = r.Text(40);
    h.Distance = std::abs(r.Number());
    h.WpCount = rows;
    std::vector<RouteWaypoint> points;
    for (int i = 1; i <= rows; ++i) {
        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = i;
        wp.RouteId = 1;
        wp.WpName = r.Text();
        // One coordinate in twenty lies within 0.01 of zero, so values of either sign near zero
        // are written. Longitudes run up to 360, past 180.
        wp.Latitude = r.Chance(5) ? r.Within(-0.01, 0.01) : r.Within(-90, 90);
        wp.Longitude = r.Chance(5) ? r.Within(-0.01, 0.01) : r.Within(-180, 360);
        wp.Description = r.Text(30);
        points.push_back(wp);
    }
    TRoutePlan route;
    route.Assign(h, std::move(points));
    return route;
}

// Each GPX point gets a new GUID on every export: those are checked for their form and
// left out of the comparison.
QByteArray WithoutGuids(const QByteArray &gpx)
{
    // Matches a guid element holding an uppercase GUID in hex groups of 8-4-4-4-12 digits. The
    // replace below turns each match into <opencpn:guid/>.
    static const QRegularExpression guid(
        QStringLiteral("<opencpn:guid>([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})</opencpn:guid>"));
    QString text = QString::fromUtf8(gpx);
    // Counted before the replace. A file with no guid element, or with one of another form,
    // answers "bad GUID" instead of its text.
    const qsizetype before = text.count(QStringLiteral("<opencpn:guid>"));
    text.replace(guid, QStringLiteral("<opencpn:guid/>"));
    // Every GUID had the form: none is left over.
    return text.count(QStringLiteral("<opencpn:guid>")) == 0 && before > 0 ? text.toUtf8() : QByteArray("bad GUID");
}

// Builds unknown elements for a template to carry through. Each gets up to three attributes, text
// three times in five, and up to two children while depth lasts, so depth 3 gives at most four
// levels.
ReportExtraNode RandomExtra(Random &r, int depth)
{
    ReportExtraNode x;
    x.name = r.Name("Extra");
    for (int i = r.Between(0, 3); i > 0; --i)
        x.attributes.emplace_back(r.Name("x"), r.Text());
    x.text = r.Chance(60) ? r.Text() : QString();
    if (depth > 0)
        for (int i = r.Between(0, 2); i > 0; --i)
            x.children.push_back(RandomExtra(r, depth - 1));
    return x;
}

// Every object gets a random name and box. Memos get text, font, alignment, wrap, stretch and
// sometimes a numeric display. Lines get a diagonal flag, every other type a fill colour or none,
// and shapes a shape kind.
ReportObject RandomObject(Random &r)
{
    static const char *shapes[] = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond"};
    ReportObject o;
    o.type = static_cast<ReportObjectType>(r.Between(0, 3));
    o.name = r.Name("Object");
    o.left = r.Within(0, 700);
    o.top = r.Within(0, 100);
    o.width = r.Within(1, 700);
    o.height = r.Within(1, 100);
    if (o.type == ReportObjectType::Memo) {
        o.text = r.Text(30);
        o.font.name = r.Chance(50) ? QStringLiteral("Arial") : QStringLiteral("Courier New");
        o.font.height = -r.Between(8, 30);
        o.font.style = r.Between(0, 15);
        o.font.color = r.Between(0, 0xFFFFFF);
        o.hAlign = static_cast<ReportHAlign>(r.Between(0, 3));
        o.vAlign = static_cast<ReportVAlign>(r.Between(0, 2));
        o.wordWrap = r.Chance(50);
        o.stretch = r.Chance(50);
        if (r.Chance(30)) {
            o.displayKind = QStringLiteral("fkNumeric");
            o.displayFormat = QStringLiteral("%2.3f");
        }
    }
    if (o.type == ReportObjectType::Line)
        o.diagonal = r.Chance(50);
    else
        o.fillColor = r.Chance(50) ? ReportColorNone : r.Between(0, 0xFFFFFF);
    if (o.type == ReportObjectType::Shape)
        o.shape = QLatin1String(shapes[r.Between(0, 4)]);
    o.frame.lines = r.Between(0, 15);
    o.frame.width = r.Within(0.1, 3);
    for (int i = r.Between(0, 2); i > 0; --i)
        o.extraAttributes.emplace_back(r.Name("Own"), r.Text());
    if (r.Chance(20))
        o.extraChildren.push_back(RandomExtra(r, 2));
    return o;
}

// Each of one to three pages gets six bands stacked 40 units apart, each holding objects / 18
// objects. The many-row case, 5000, gives 277 objects per band, while the few-row case, 3, gives
// none.
ReportTemplate RandomTemplate(Random &r, int objects)
{
    ReportTemplate t;
    t.extraAttributes.emplace_back(QStringLiteral("Version"), r.Text());
    t.extraChildren.push_back(RandomExtra(r, 3));
    for (int p = r.Between(1, 3); p > 0; --p) {
        ReportPage page;
        page.name = r.Name("Page");
        page.landscape = r.Chance(50);
        page.titleBeforeHeader = r.Chance(50);
        page.leftMargin = r.Within(0, 30);
        for (int b = 0; b < 6; ++b) {
            ReportBand band;
            band.type = static_cast<ReportBandType>(r.Between(0, 6));
            band.name = r.Name("Band");
            band.top = b * 40;
            band.height = r.Within(5, 40);
            band.width = r.Within(100, 800);
            band.stretched = r.Chance(30);
            if (band.type == ReportBandType::MasterData)
                band.rowCount = r.Between(0, 5);
            for (int o = objects / 18; o > 0; --o)
                band.objects.push_back(RandomObject(r));
            if (r.Chance(30))
                band.extraChildren.push_back(RandomExtra(r, 1));
            page.bands.push_back(std::move(band));
        }
        t.pages.push_back(std::move(page));
    }
    return t;
}

const std::map<QString, Kind> &Kinds()
{
    // A sorted map, so the data rows come in the names' alphabetical order. Each rewrite but the
    // template's reads through a saved file and saves with the program's own function. The
    // template kind passes its row count to RandomTemplate as the object count and is rewritten
    // from bytes to bytes.
    static const std::map<QString, Kind> kinds = {
        {QStringLiteral("route plan"),
         {[](Random &r, int rows, const QDir &) { return RoutePlanXml(RandomRoute(r, rows)); },
          [](const QByteArray &b, const QDir &dir) {
              TRoutePlan route;
              OpenRoutePlan(route, Saved(dir, "r.wlf", b));
              SaveRoutePlanFile(route, dir.filePath(QStringLiteral("r2.wlf")));
              return ReadAll(dir.filePath(QStringLiteral("r2.wlf")));
          }}},
        {QStringLiteral("GPX"),
         {[](Random &r, int rows, const QDir &) { return GpxXml(RandomRoute(r, rows), QDate(2025, 3, 9)); },
          [](const QByteArray &b, const QDir &dir) {
              TRoutePlan route;
              ImportGpx(route, Saved(dir, "r.gpx", b));
              SaveGpxFile(route, dir.filePath(QStringLiteral("r2.gpx")), QDate(2025, 3, 9));
              return ReadAll(dir.filePath(QStringLiteral("r2.gpx")));
          }}},
        {QStringLiteral("RT3"),
         {[](Random &r, int rows, const QDir &) { return Rt3Xml(RandomRoute(r, rows)); },
          [](const QByteArray &b, const QDir &dir) {
              TRoutePlan route;
              ImportRt3(route, Saved(dir, "r.rt3", b));
              SaveRt3File(route, dir.filePath(QStringLiteral("r2.rt3")));
              return ReadAll(dir.filePath(QStringLiteral("r2.rt3")));
          }}},
        {QStringLiteral("waypoint library"),
         {[](Random &r, int rows, const QDir &) {
              TWaypointLibrary library;
              // Ids are drawn from 1 to twice the row count, so they may repeat.
              for (int i = 0; i < rows; ++i)
                  library.Insert({r.Between(1, rows * 2), r.Text(), r.Within(-90, 90), r.Within(-180, 180), r.Text(60)});
              return library.ToXml();
          },
          [](const QByteArray &b, const QDir &dir) {
              TWaypointLibrary library;
              library.OpenLibrary(Saved(dir, "l.xml", b));
              library.SaveLibrary(dir.filePath(QStringLiteral("l2.xml")));
              return ReadAll(dir.filePath(QStringLiteral("l2.xml")));
          }}},
        {QStringLiteral("ship file"),
         {[](Random &r, int rows, const QDir &) {
              TDM dm;
              dm.tblParticulars.push_back({0, r.Text(40), r.Within(50, 400), r.Number()});
              std::vector<THydrostaticRecord> hydrostatics;
              for (int i = 0; i < rows; ++i)
                  hydrostatics.push_back({0, r.Within(0, 25), r.Number(), r.Number(), r.Number(), r.Number(), r.Number(),
                                          r.Number(), r.Number()});
              dm.tblHydrostatic.AppendRows(std::move(hydrostatics));
              // Zero to forty ballast rows, independent of the row count.
              for (int i = r.Between(0, 40); i > 0; --i)
                  dm.tblballast.push_back({0, r.Text(40), r.Number()});
              // Each option index runs from 0 up to and including the named constant.
              dm.tblOptions.push_back({0, r.Within(0.9, 1.1), r.Between(0, ssBoxShape), r.Between(0, mtFeet),
                                       r.Between(0, ltFromMidships)});
              return dm.SaveAllTablesToBytes();
          },
          [](const QByteArray &b, const QDir &dir) {
              TDM dm;
              dm.FillAllTables(Saved(dir, "ship.xml", b));
              dm.SaveAllTables(dir.filePath(QStringLiteral("ship2.xml")));
              return ReadAll(dir.filePath(QStringLiteral("ship2.xml")));
          }}},
        {QStringLiteral("survey"),
         {[](Random &r, int rows, const QDir &dir) {
              const auto survey = CreateSurvey(psManualMetric);
              // Each survey field is reached through its pointer to member. Fields with a number
              // pointer get a number; the others get a text of up to 20 pieces.
              for (const SurveyFieldInfo &f : SurveyDocument::Fields()) {
                  if (f.number)
                      survey.get()->*f.number = r.Number();
                  else
                      survey.get()->*f.text = r.Text(20);
              }
              survey->IsLoading = r.Chance(50);
              survey->IsListCorrection = r.Chance(50);
              // The tank table is kept in the order of the names it holds: a name with what
              // the file leaves out would take another place when read back.
              for (int i = 0; i < rows; ++i)
                  survey->BallastAppend({r.Text(12, true), r.Number(), r.Number(), r.Number(), r.Number(), r.Number(), r.Number()});
              const QString path = dir.filePath(QStringLiteral("s1.kmf"));
              survey->SaveVoyage(path);
              return ReadAll(path);
          },
          [](const QByteArray &b, const QDir &dir) {
              const auto survey = CreateSurvey(psManualMetric);
              survey->OpenVoyage(Saved(dir, "s.kmf", b));
              const QString path = dir.filePath(QStringLiteral("s2.kmf"));
              survey->SaveVoyage(path);
              return ReadAll(path);
          }}},
        {QStringLiteral("securing file"),
         {[](Random &r, int rows, const QDir &dir) {
              // Every input field is set according to its kind; list indexes run from -1 to 3.
              const auto doc = SecuringDocument::Create(TSecuringMethod::smAdvanced);
              for (const InputField &f : SecuringInputFields()) {
                  switch (f.kind) {
                  case InputKind::Text: doc->SetText(f, r.Text(20)); break;
                  case InputKind::Real: doc->SetReal(f, r.Number()); break;
                  case InputKind::List: doc->SetIndex(f, r.Between(-1, 3)); break;
                  case InputKind::Check: doc->SetCheck(f, r.Chance(50)); break;
                  }
              }
              const std::vector<LashingColumn> &columns = doc->Columns();
              // Each new row gets a value in every column the file stores that is not computed.
              // Texts are capped at half the column's length and at 12 pieces, lists get one of
              // their items or an empty text, integers stay inside the column's bounds, and reals
              // get any number.
              for (int i = 0; i < rows; ++i) {
                  doc->AppendRow();
                  for (size_t c = 0; c < columns.size(); ++c) {
                      const LashingColumn &col = columns[c];
                      if (!col.fileElement || col.computed)
                          continue;
                      QVariant v;
                      switch (col.kind) {
                      case CellKind::Text: v = r.Text(col.maxLength > 0 ? std::min(col.maxLength / 2, 12) : 12); break;
                      case CellKind::List: v = col.items.isEmpty() ? QString() : col.items[r.Between(0, int(col.items.size()) - 1)]; break;
                      case CellKind::Integer: v = r.Between(col.minimum, col.maximum); break;
                      case CellKind::Real: v = r.Number(); break;
                      }
                      doc->SetCell(i, int(c), v);
                  }
              }
              const QString path = dir.filePath(QStringLiteral("c1.cwf"));
              doc->SaveVoyage(path);
              return ReadAll(path);
          },
          [](const QByteArray &b, const QDir &dir) {
              const auto doc = SecuringDocument::Create(TSecuringMethod::smAdvanced);
              doc->OpenVoyage(Saved(dir, "c.cwf", b));
              const QString path = dir.filePath(QStringLiteral("c2.cwf"));
              doc->SaveVoyage(path);
              return ReadAll(path);
          }}},
        {QStringLiteral("report template"),
         {[](Random &r, int rows, const QDir &) { return WriteReportTemplate(RandomTemplate(r, rows)); },
          [](const QByteArray &b, const QDir &) { return WriteReportTemplate(ReadReportTemplateBytes(b)); }}},
    };
    return kinds;
}

// A value as a user types it or a calculation gives it: up to 15 significant digits.
double Typed(Random &r, double low, double high)
{
    // Rounds a draw to 1 to 15 significant digits through its 'g' text and back, as a typed value
    // would be. Within [0, 0.449], 0.448 at two digits gives 0.45, which is past the top, so the
    // loop draws again.
    for (;;) {
        const double v = QString::number(r.Within(low, high), 'g', r.Between(1, 15)).toDouble();
        if (v >= low && v <= high) // a few digits may round past the range
            return v;
    }
}

// Positions of exchange files come back as the user typed them, to the shown thousandth of a
// minute; the files' own units (RT3 minutes, GPX and RTZ longitudes past 180) may move the
// last bit.
QString PositionMismatch(const TRoutePlan &a, const TRoutePlan &b)
{
    // Counts are compared first, so the pairwise loop below stays within both routes.
    if (a.Count() != b.Count())
        return QStringLiteral("%1 waypoints came back as %2").arg(a.Count()).arg(b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const RouteWaypoint &x = a.At(i), &y = b.At(i);
        // std::remainder folds the longitude difference into [-180, 180]. A longitude of 190
        // written and -170 read back differ by 360 and count as equal.
        const double lonDiff = std::remainder(x.Longitude - y.Longitude, 360.0);
        // A latitude must show the same text and differ by at most 1e-12; a longitude may differ
        // by 1e-12 after folding. The message uses 17 significant digits, which write each double
        // exactly.
        if (LatitudeDisplayText(x.Latitude) != LatitudeDisplayText(y.Latitude) || std::abs(x.Latitude - y.Latitude) > 1e-12
            || std::abs(lonDiff) > 1e-12)
            return QStringLiteral("waypoint %1: %2, %3 came back as %4, %5")
                .arg(i + 1)
                .arg(x.Latitude, 0, 'g', 17)
                .arg(x.Longitude, 0, 'g', 17)
                .arg(y.Latitude, 0, 'g', 17)
                .arg(y.Longitude, 0, 'g', 17);
    }
    return {};
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Values of up to 15 significant digits, saved and reopened, are the values saved; a
    // second save is the first byte for byte.
    void valuesComeBack_data()
    {
        // One row per kind, including RTZ, which has no entry in Kinds() and is handled in the
        // route branch below.
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"survey", "ship file", "route plan", "waypoint library", "securing file", "GPX", "RT3",
                                 "RTZ"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void valuesComeBack()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QDir d(dir.path());
        const QString first = d.filePath(QStringLiteral("first")), second = d.filePath(QStringLiteral("second"));
        // A fixed seed, so every run checks the same values.
        Random r(1229);
        if (kind == QLatin1String("survey")) {
            const auto survey = CreateSurvey(psManualMetric);
            const auto &fields = SurveyDocument::Fields();
            // Only number fields are set; texts keep their defaults.
            for (const SurveyFieldInfo &f : fields)
                if (f.number)
                    survey.get()->*f.number = Typed(r, -1e5, 1e5);
            // Twenty tanks named T0 to T19, each value typed within its own range.
            for (int i = 0; i < 20; ++i)
                survey->BallastAppend({QStringLiteral("T%1").arg(i), Typed(r, 0, 1e4), Typed(r, 0.9, 1.1),
                                       Typed(r, 0, 30), Typed(r, 0, 1e4), Typed(r, 0, 30), Typed(r, 0, 1e4)});
            survey->SaveVoyage(first);
            const auto back = CreateSurvey(psManualMetric);
            back->OpenVoyage(first);
            // Only fields the file stores are compared, since a field in no section is not
            // expected back. Each must be exactly equal, with no tolerance.
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i].number && fields[i].section != FileSection::None)
                    QVERIFY2(back.get()->*fields[i].number == survey.get()->*fields[i].number, fields[i].name);
            // The whole ballast table must come back row for row.
            QVERIFY(back->Ballast().Rows() == survey->Ballast().Rows());
            back->SaveVoyage(second);
        } else if (kind == QLatin1String("ship file")) {
            TDM dm;
            dm.tblParticulars.push_back({0, QStringLiteral("Ship"), Typed(r, 50, 400), Typed(r, 1e3, 1e5)});
            std::vector<THydrostaticRecord> rows;
            for (int i = 0; i < 50; ++i)
                rows.push_back({0, Typed(r, 0, 25), Typed(r, 0, 3e5), Typed(r, 0, 200), Typed(r, 0, 3e3),
                                Typed(r, -50, 50), Typed(r, -5, 5), Typed(r, -5, 5), Typed(r, -5, 5)});
            dm.tblHydrostatic.AppendRows(rows);
            dm.tblOptions.push_back({0, Typed(r, 0.99, 1.03), 0, 0, 0});
            dm.SaveAllTables(first);
            TDM back;
            back.FillAllTables(first);
            QCOMPARE(back.tblParticulars[0].LBP, dm.tblParticulars[0].LBP);
            QCOMPARE(back.tblParticulars[0].LightShip, dm.tblParticulars[0].LightShip);
            QCOMPARE(back.tblOptions[0].TableDensity, dm.tblOptions[0].TableDensity);
            for (int i = 0; i < dm.tblHydrostatic.Count(); ++i) {
                const THydrostaticRecord &a = dm.tblHydrostatic[i], &b = back.tblHydrostatic[i];
                // Plain == here: every hydrostatic value of up to 15 significant digits must
                // survive its text in the file unchanged.
                QVERIFY(a.Draft == b.Draft && a.Displacement == b.Displacement && a.TPC == b.TPC && a.MCT == b.MCT
                        && a.LCF == b.LCF && a.FwdPPDist == b.FwdPPDist && a.AftPPDist == b.AftPPDist
                        && a.MidPPDist == b.MidPPDist);
            }
            back.SaveAllTables(second);
        } else if (kind == QLatin1String("waypoint library")) {
            TWaypointLibrary library;
            // Two hundred waypoints with ids 1 to 200 and no description.
            for (int i = 1; i <= 200; ++i)
                library.Insert({i, QStringLiteral("W%1").arg(i), Typed(r, -90, 90), Typed(r, -180, 180), {}});
            library.SaveLibrary(first);
            TWaypointLibrary back;
            back.OpenLibrary(first);
            for (int i = 0; i < library.Count(); ++i) {
                QCOMPARE(back.At(i).Latitude, library.At(i).Latitude);
                QCOMPARE(back.At(i).Longitude, library.At(i).Longitude);
            }
            back.SaveLibrary(second);
        } else if (kind == QLatin1String("securing file")) {
            const auto doc = SecuringDocument::Create(TSecuringMethod::smAdvanced);
            // Only real inputs are set and compared, through each field's pointer to member.
            for (const InputField &f : SecuringInputFields())
                if (f.kind == InputKind::Real)
                    doc->SetReal(f, Typed(r, 0, 1e4));
            doc->SaveVoyage(first);
            const auto back = SecuringDocument::Create(TSecuringMethod::smAdvanced);
            back->OpenVoyage(first);
            for (const InputField &f : SecuringInputFields())
                if (f.kind == InputKind::Real)
                    QVERIFY2(back->Inputs().*f.real == doc->Inputs().*f.real, f.name);
            back->SaveVoyage(second);
        } else {
            // Positions typed to a thousandth of a minute, and any other doubles.
            const auto minutes = [&r](int degrees) {
                // A degree count below the limit plus a fraction in steps of 1/60000 degree, a
                // thousandth of a minute, with a random sign. For example, 12 and 30500 give 12 +
                // 30500/60000 = 12.508333..., which is 12 degrees 30.500 minutes.
                return (r.Chance(50) ? 1 : -1) * (r.Between(0, degrees - 1) + r.Between(0, 59999) / 60000.0);
            };
            std::vector<RouteWaypoint> points;
            for (int i = 1; i <= 100; ++i) {
                RouteWaypoint wp;
                wp.RouteWpId = wp.OrdNumber = i;
                wp.RouteId = 1;
                wp.WpName = QStringLiteral("P%1").arg(i);
                // Half the positions are such minute values; the rest are any typed double.
                wp.Latitude = r.Chance(50) ? minutes(90) : Typed(r, -90, 90);
                wp.Longitude = r.Chance(50) ? minutes(180) : Typed(r, -180, 180);
                points.push_back(wp);
            }
            TRoutePlan route;
            route.Assign(RouteHeader::NewRoutePlan(), points);
            TRoutePlan back;
            // Each format saves the route, reads it back into back and saves back again. RTZ takes
            // the last branch.
            if (kind == QLatin1String("route plan")) {
                SaveRoutePlanFile(route, first);
                OpenRoutePlan(back, first);
                SaveRoutePlanFile(back, second);
            } else if (kind == QLatin1String("GPX")) {
                SaveGpxFile(route, first, QDate(2026, 12, 18));
                ImportGpx(back, first);
                SaveGpxFile(back, second, QDate(2026, 12, 18));
            } else if (kind == QLatin1String("RT3")) {
                SaveRt3File(route, first);
                ImportRt3(back, first);
                SaveRt3File(back, second);
            } else {
                ExportRtzFile(route, first, RtzVersion::V11);
                ImportRtzFile(back, first);
                ExportRtzFile(back, second, RtzVersion::V11);
            }
            // Every format must give the positions back within PositionMismatch's rules. The
            // program's own route plan must give them back exactly.
            const QString mismatch = PositionMismatch(route, back);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            if (kind == QLatin1String("route plan"))
                for (int i = 0; i < route.Count(); ++i)
                    QVERIFY(route.At(i).Latitude == back.At(i).Latitude && route.At(i).Longitude == back.At(i).Longitude);
        }
        // The second save must equal the first byte for byte. For GPX this holds only once both
        // files' GUIDs are blanked.
        QByteArray a = ReadAll(first), b = ReadAll(second);
        if (kind == QLatin1String("GPX")) {
            a = WithoutGuids(a);
            b = WithoutGuids(b);
        }
        QVERIFY(!a.isEmpty());
        QCOMPARE(b, a);
    }

    void writeReadWrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<quint32>("seed");
        // Two rows per kind: three rows with seed 7, and a large run with another fixed seed.
        for (const auto &[kind, k] : Kinds()) {
            QTest::addRow("%s, few", qPrintable(kind)) << kind << 3 << 7u;
            // The securing document recalculates on every cell edit: fewer rows keep it quick.
            const int many = kind == QLatin1String("securing file") ? 300 : 5000;
            QTest::addRow("%s, many", qPrintable(kind)) << kind << many << 20261216u;
        }
    }

    void writeReadWrite()
    {
        QFETCH(QString, kind);
        QFETCH(int, rows);
        QFETCH(quint32, seed);
        QTemporaryDir dir;
        // A temporary folder that could not be made would fail every save, so that is caught
        // first.
        QVERIFY(dir.isValid());
        const Kind &k = Kinds().at(kind);
        Random random(seed);
        QByteArray first = k.writeRandom(random, rows, QDir(dir.path()));
        QByteArray second = k.rewrite(first, QDir(dir.path()));
        if (kind == QLatin1String("GPX")) {
            first = WithoutGuids(first);
            second = WithoutGuids(second);
        }
        // More than 100 bytes shows a document was really written. The eight-byte "bad GUID"
        // answer also fails here.
        QVERIFY(first.size() > 100);
        if (first != second) {
            // Finds the first differing byte. When one file is a prefix of the other, this is the
            // shorter file's length.
            qsizetype at = 0;
            while (at < first.size() && at < second.size() && first[at] == second[at])
                ++at;
            // The message shows both files from up to 200 bytes before the difference to 200 bytes
            // after it, clamped at the start.
            QFAIL(qPrintable(QStringLiteral("differs at byte %1:\n%2\n----\n%3")
                                 .arg(at)
                                 .arg(QString::fromUtf8(first.mid(std::max<qsizetype>(0, at - 200), 400)),
                                      QString::fromUtf8(second.mid(std::max<qsizetype>(0, at - 200), 400)))));
        }
    }
};

QTEST_MAIN(TestRoundTrip)
#include "tst_round_trip.moc"
