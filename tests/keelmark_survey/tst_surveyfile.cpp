// The survey document file and Keelmark's open rules.
#include "SurveyAuto.h"
#include "SurveyFile.h"
#include "SurveyManual.h"
#include "SurveyTestUtil.h"

#include <AppError.h>
#include <Xml.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lists the names of the child nodes of the first element called `element` in an XML byte string,
// in document order. The layout test uses it to pin down the order of the elements a save writes.
QStringList ChildNames(const QByteArray &bytes, const char *element)
{
    const XmlDocument doc = XmlDocument::LoadBytes(bytes);
    QStringList names;
    for (pugi::xml_node c = FindFirst(doc.Node(), element).first_child(); c; c = c.next_sibling())
        names << QString::fromUtf8(c.name());
    return names;
}

// Builds a metric manual survey with each kind of saved value set: enum choices, text with a
// non-ASCII letter and XML special characters, numbers that need many digits, and ballast cells in
// rows 0 and 2. The layout, round-trip and refusal tests save it, then read or alter the bytes.
std::unique_ptr<ManualSurvey> FilledManual()
{
    auto d = std::make_unique<MetricManualSurvey>();
    d->IsLoading = false;
    d->IsListCorrection = true;
    d->ShipShape = ssBoxShape;
    d->LcfType = ltFromMidships;
    d->MctType = mtMeters;
    d->InitNew();
    d->txtShipName = QStringLiteral("Nord Star");
    d->txtLBP = 182.5;
    d->txtLightShip = 7850;
    d->txtVoyageNumber = QStringLiteral("12/26");
    d->txtLoadingPort = QStringLiteral("Santos");
    d->txtDischargingPort = QStringLiteral("Gdańsk");
    d->txtCargo = QStringLiteral("Soya beans");
    d->txtRemarks = QStringLiteral("swell < 1 m & rain > 5 mm");
    d->txtDate1 = QStringLiteral("2026-05-01 10:00");
    d->txtDate2 = QStringLiteral("2026-05-04 16:30");
    int i = 0;
    // Gives each number field of the Survey section its own value (1.25, 1.5, 1.75 and so on)
    // through the member pointer in its field record. A field read back into the wrong member then
    // shows up in roundTrip.
    for (const SurveyFieldInfo &f : SurveyDocument::Fields())
        if (f.section == FileSection::Survey && f.kind == FieldKind::Number)
            (*d).*f.number = 1 + 0.25 * ++i; // distinct values, exact in six digits
    // Set after the loop, so these two hold 10.2345 and 45678.123 whatever the loop gave them.
    d->txtFwdPort1 = 10.2345;
    d->txtDispl1 = 45678.123;
    // Row 0 gets only initial readings and keeps its own density, while row 2 gets final readings
    // and density 1.0. roundTrip's totals rest on these cells: 55.5 × 1.025 and 12.0 × 1.0.
    d->BallastSetCell(0, BallastColumn::InitVolume, 55.5);
    d->BallastSetCell(0, BallastColumn::InitSounding, 1.25);
    d->BallastSetCell(2, BallastColumn::FinalVolume, 12.0);
    d->BallastSetCell(2, BallastColumn::FinalSounding, 0.5);
    d->BallastSetCell(2, BallastColumn::Density, 1.0);
    return d;
}

} // namespace

// Each slot saves or opens real files in a temporary folder that lives as long as the test object,
// and init fails every slot if that folder could not be made.
class TestSurveyFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void layout();
    void roundTrip();
    void manualSavedWithoutShip();
    void refusals_data();
    void refusals();
    void lastSurveyElementWins();
    void saveFailure();

    void openFixtures_data();
    void openFixtures();
    void openMetricAutoKeepsDocumentParticulars();
    void openRefusals_data();
    void openRefusals();
    void openUnusableShip_data();
    void openUnusableShip();
    void documentWithoutLengthComputesNothing();
    void openMissingShip();
    void kindOfFile();

private:
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestSurveyFile::layout()
{
    auto d = FilledManual();
    const QString path = Path(QStringLiteral("layout.kmf"));
    d->SaveVoyage(path);
    const QByteArray bytes = ReadAll(path);
    // The file opens with the XML declaration, CRLF line ends and tab indentation. The Header
    // comes first, with Contents, Version and CalcMethod. A metric manual survey writes CalcMethod
    // 1 and, having no ship file, DataBase None.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Keelmark>\r\n\t<Header>\r\n"
                             "\t\t<Contents>Keelmark</Contents>\r\n\t\t<Version>9.8.0.0</Version>\r\n"
                             "\t\t<CalcMethod>1</CalcMethod>\r\n\t</Header>\r\n\t<Voyage>\r\n"
                             "\t\t<DataBase>None</DataBase>\r\n\t\t<UseBallastTable>true</UseBallastTable>\r\n"));
    QCOMPARE(ChildNames(bytes, "Keelmark").mid(0, 4),
             (QStringList{"Header", "Voyage", "InitialSurvey", "FinalSurvey"}));
    // After the four fixed elements come ten more, as many as the ballast rows of the new manual
    // survey that roundTrip reads back.
    QCOMPARE(ChildNames(bytes, "Keelmark").size(), 4 + 10);
    // PerpCorrection is written although FilledManual never sets it, and roundTrip reads it back
    // as pcManual.
    QCOMPARE(ChildNames(bytes, "Voyage"),
             (QStringList{"DataBase", "UseBallastTable", "Loading", "ListCorrection", "PerpCorrection", "ShipName",
                          "LBP", "LightShip", "ShipShape", "MctType", "LcfType", "VoyageNumber", "LoadingPort",
                          "DischargingPort", "Cargo", "Remarks"}));
    // The initial and final surveys hold the same 24 elements in the same order.
    const QStringList survey = {"Date",        "FuelOil",      "DieselOil",    "LubOil",      "Sludge",
                                "FreshWater",  "Other",        "FwdDraftPort", "FwdDraftStbd", "FwdPerpCorr",
                                "AftDraftPort", "AftDraftStbd", "AftPerpCorr", "MidDraftPort", "MidDraftStbd",
                                "MidPerpCorr", "Displ",        "Density",      "Lcf",         "MctPlus",
                                "MctMinus",    "Tpc",          "TpcPort",      "TpcStbd"};
    QCOMPARE(ChildNames(bytes, "InitialSurvey"), survey);
    QCOMPARE(ChildNames(bytes, "FinalSurvey"), survey);
    // Only the first Ballast element is inspected. Its seven children hold the stored cells of the
    // row, with no weight column, since weights are computed.
    QCOMPARE(ChildNames(bytes, "Ballast"),
             (QStringList{"Tank", "Capacity", "Density", "Sounding", "Volume", "Sounding2", "Volume2"}));
    // Text is written escaped, so <, & and > all become entities, and the line keeps its tab
    // indentation and CRLF.
    QVERIFY(bytes.contains("\t\t<Remarks>swell &lt; 1 m &amp; rain &gt; 5 mm</Remarks>\r\n"));
    // The displacement keeps all eight significant digits and is not cut to six.
    QVERIFY(bytes.contains("\t\t<Displ>45678.123</Displ>\r\n"));
    // Booleans are written as the words true and false.
    QVERIFY(bytes.contains("\t\t<Loading>false</Loading>\r\n"));
    QVERIFY(bytes.endsWith("</Keelmark>\r\n"));
}

void TestSurveyFile::roundTrip()
{
    auto d = FilledManual();
    const QString path = Path(QStringLiteral("trip.kmf"));
    d->SaveVoyage(path);

    MetricManualSurvey r;
    // The data folder does not exist, yet a manual survey opens anyway. PathToDB is the folder
    // joined with the stored DataBase name, "None".
    r.DataFolder = Path(QStringLiteral("data"));
    r.OpenVoyage(path);
    QCOMPARE(r.MState, psManualMetric);
    QCOMPARE(r.IsLoading, false);
    QCOMPARE(r.IsListCorrection, true);
    QCOMPARE(r.PerpCorrection, pcManual);
    QCOMPARE(r.ShipShape, ssBoxShape);
    QCOMPARE(r.LcfType, ltFromMidships);
    QCOMPARE(r.MctType, mtMeters);
    QCOMPARE(r.PathToDB, Path(QStringLiteral("data/None")));
    // Walks every field record by index and skips fields outside any file section, since those are
    // not saved.
    for (int i = 0; i < static_cast<int>(SurveyDocument::Fields().size()); ++i) {
        const SurveyFieldInfo &f = SurveyDocument::Fields()[static_cast<size_t>(i)];
        if (f.section == FileSection::None)
            continue;
        if (f.kind == FieldKind::Number)
            QVERIFY2(r.Number(i) == d->Number(i), f.name);
        else
            QVERIFY2(r.Text(i) == d->Text(i), f.name);
    }
    QCOMPARE(r.txtFwdPort1, 10.2345);
    QCOMPARE(r.txtDispl1, 45678.123); // every digit comes back
    QCOMPARE(r.txtRemarks, QStringLiteral("swell < 1 m & rain > 5 mm"));
    QCOMPARE(r.txtDischargingPort, QStringLiteral("Gdańsk"));
    // Results are not stored.
    QCOMPARE(r.txtNetDispl1, 0.0);
    // Ballast rows come back in their order with their values, and the totals follow.
    QCOMPARE(r.Ballast().RowCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const BallastRow &a = d->Ballast().Row(i), &b = r.Ballast().Row(i);
        QCOMPARE(b.Tank, a.Tank);
        QCOMPARE(b.Capacity, a.Capacity);
        QCOMPARE(b.Density, a.Density);
        QCOMPARE(b.InitSounding, a.InitSounding);
        QCOMPARE(b.InitVolume, a.InitVolume);
        QCOMPARE(b.FinalSounding, a.FinalSounding);
        QCOMPARE(b.FinalVolume, a.FinalVolume);
    }
    // Totals are rebuilt from the rows on opening. Row 0 holds 55.5 m3 at density 1.025, which
    // gives 56.8875 t, and row 2 holds 12.0 m3 at 1.0, which gives 12 t.
    QFUZZY(r.txtBallastWater1, 55.5 * 1.025, 1e-9);
    QFUZZY(r.txtBallastWater2, 12.0, 1e-9);
    // The reopened survey computes what the saved one did: results before Save are results
    // after reopening.
    r.CalculateAll();
    d->CalculateAll();
    QCOMPARE(r.txtNetDispl1, d->txtNetDispl1);
}

void TestSurveyFile::manualSavedWithoutShip()
{
    // An imperial manual survey writes CalcMethod 2, and the open below is given a data folder
    // that does not exist.
    ImperialManualSurvey d;
    d.InitNew();
    const QString path = Path(QStringLiteral("imp.kmf"));
    d.SaveVoyage(path);
    const QByteArray bytes = ReadAll(path);
    QVERIFY(bytes.contains("<CalcMethod>2</CalcMethod>"));
    QVERIFY(bytes.contains("<DataBase>None</DataBase>"));
    // No ship file is needed to open it.
    const auto opened = OpenSurveyFile(path, Path(QStringLiteral("no-such-folder")));
    QCOMPARE(opened->MState, psManualImperial);
}

void TestSurveyFile::refusals_data()
{
    // Each row replaces the first occurrence of `from` with `to` in a freshly saved file, so each
    // case breaks one thing. An empty `from` empties the whole file instead.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // Dropping the '>' of the root's start tag leaves bytes that cannot be parsed.
    QTest::newRow("not XML") << QByteArray("<Keelmark>") << QByteArray("<Keelmark");
    // Only the first TpcPort, the initial survey's, is renamed. The final survey keeps its
    // element, so the refusal comes from the one missing field.
    QTest::newRow("initial survey without TpcPort") << QByteArray("\t\t<TpcPort>") << QByteArray("\t\t<TpcPortX>");
    QTest::newRow("number with a comma") << QByteArray("<LBP>182.5</LBP>") << QByteArray("<LBP>182,5</LBP>");
    QTest::newRow("boolean word") << QByteArray("<Loading>false</Loading>") << QByteArray("<Loading>no</Loading>");
    // Renames the Volume2 of the first ballast row only, leaving the other rows complete.
    QTest::newRow("ballast row without Volume2") << QByteArray("<Volume2>") << QByteArray("<VolumeX>");
    QTest::newRow("no CalcMethod") << QByteArray("<CalcMethod>1</CalcMethod>") << QByteArray("");
    // Ordinals no enumerator has.
    QTest::newRow("ShipShape 2") << QByteArray("<ShipShape>1<") << QByteArray("<ShipShape>2<");
    QTest::newRow("LcfType 2") << QByteArray("<LcfType>1<") << QByteArray("<LcfType>2<");
    QTest::newRow("MctType 4") << QByteArray("<MctType>1<") << QByteArray("<MctType>4<");
    QTest::newRow("MctType -12") << QByteArray("<MctType>1<") << QByteArray("<MctType>-12<");
    QTest::newRow("PerpCorrection 4") << QByteArray("<PerpCorrection>0<") << QByteArray("<PerpCorrection>4<");
    QTest::newRow("PerpCorrection -1") << QByteArray("<PerpCorrection>0<") << QByteArray("<PerpCorrection>-1<");
}

void TestSurveyFile::refusals()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    auto d = FilledManual();
    const QString path = Path(QStringLiteral("bad.kmf"));
    d->SaveVoyage(path);
    QByteArray bytes = ReadAll(path);
    if (from.isEmpty())
        bytes.clear();
    else {
        // indexOf followed by replace at that offset touches one occurrence only. The QVERIFY
        // makes sure the row's text is really in the file, so no case can pass without its change.
        const qsizetype at = bytes.indexOf(from);
        QVERIFY(at >= 0);
        bytes.replace(at, from.size(), to);
    }
    QVERIFY(WriteAll(path, bytes));
    MetricManualSurvey r;
    try {
        r.OpenVoyage(path);
        QFAIL("opened");
    } catch (const AppError &e) {
        // OpenVoyage reports "Unable to load the file" with the document's path, unlike
        // OpenSurveyFile's "Unable to open the file" in the tests below.
        QCOMPARE(e.message(), QStringLiteral("Unable to load the file: ") + path);
    }
}

void TestSurveyFile::lastSurveyElementWins()
{
    auto d = FilledManual();
    const QString path = Path(QStringLiteral("twice.kmf"));
    d->SaveVoyage(path);
    QByteArray bytes = ReadAll(path);
    const qsizetype start = bytes.indexOf("\t<InitialSurvey>");
    // 19 is the length of "\t</InitialSurvey>\r\n" (1 + 16 + 2). `end` therefore points just past
    // the closing line, and the copy takes the whole block with its indentation.
    const qsizetype end = bytes.indexOf("\t</InitialSurvey>\r\n") + 19;
    QByteArray second = bytes.mid(start, end - start);
    second.replace("<Date>2026-05-01 10:00</Date>", "<Date>second</Date>");
    // The altered copy goes straight after the original, and reading must take the Date from the
    // later of the two InitialSurvey elements.
    bytes.insert(end, second);
    QVERIFY(WriteAll(path, bytes));
    MetricManualSurvey r;
    r.OpenVoyage(path);
    QCOMPARE(r.txtDate1, QStringLiteral("second"));
}

void TestSurveyFile::saveFailure()
{
    auto d = FilledManual();
    // Saving into a folder that does not exist throws an AppError instead of making the folder.
    QVERIFY_THROWS_EXCEPTION(AppError, d->SaveVoyage(Path(QStringLiteral("missing/folder/x.kmf"))));
    // The previous file survives a failed save.
    const QString path = Path(QStringLiteral("keep.kmf"));
    d->SaveVoyage(path);
    const QByteArray before = ReadAll(path);
    QVERIFY(QDir().mkpath(Path(QStringLiteral("ro"))));
    // The folder stays readable and enterable but not writable by its owner. When the process can
    // still write to it, permissions are not enforced and the test is skipped instead of failing.
    QFile::setPermissions(Path(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(Path(QStringLiteral("ro"))).isWritable())
        QSKIP("running with rights that ignore folder permissions");
    QVERIFY_THROWS_EXCEPTION(AppError, d->SaveVoyage(Path(QStringLiteral("ro/x.kmf"))));
    // The file saved earlier must read byte for byte as before once the save into the read-only
    // folder has been refused.
    QCOMPARE(ReadAll(path), before);
}

void TestSurveyFile::openFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("ship");
    // Each row names a fixture document, the kind it must open as and the ship name it shows. For
    // the automatic rows that name also gives the ship file looked up in the fixture folder.
    QTest::newRow("auto metric") << "auto_metric.kmf" << int(psAutoMetric) << "Example Bulker";
    QTest::newRow("auto imperial") << "auto_imperial.kmf" << int(psAutoImperial) << "Imperial Trader";
    QTest::newRow("manual metric") << "manual_metric.kmf" << int(psManualMetric) << "Hand Ship";
    QTest::newRow("manual imperial") << "manual_imperial.kmf" << int(psManualImperial) << "Feet Ship";
}

void TestSurveyFile::openFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, state);
    QFETCH(QString, ship);
    int dirty = 0;
    // The callback receives the document during opening and replaces SetDirty with a counter of
    // the calls that turn it on.
    const auto d = OpenSurveyFile(KeelmarkFixture(file), KeelmarkFixtureDir(), [&](SurveyDocument &doc) {
        doc.SetDirty = [&](bool on) { dirty += on ? 1 : 0; };
    });
    QCOMPARE(int(d->MState), state);
    QCOMPARE(d->txtShipName, ship);
    QCOMPARE(dirty, 1); // calculated once after opening
    QVERIFY(d->txtNetDispl1 != 0);
    // The ballast grid is a manual table exactly when the kind is manual, and the L.B.P. caption
    // takes its unit from the kind.
    QCOMPARE(d->BallastGridIsManual(), IsManualState(d->MState));
    QCOMPARE(d->Caption(SurveyDocument::FieldIndex(QStringLiteral("txtLBP"))),
             IsMetricState(d->MState) ? QStringLiteral("L.B.P. [m]") : QStringLiteral("L.B.P. [ft]"));
    if (IsAutoState(d->MState)) {
        auto *a = dynamic_cast<AutoSurvey *>(d.get());
        QVERIFY(a && a->DM && a->calc);
        // The ship is looked for in the Data folder whatever folder the document names.
        QCOMPARE(d->PathToDB, KeelmarkFixtureDir() + ship + QStringLiteral(".xml"));
    }
}

void TestSurveyFile::openMetricAutoKeepsDocumentParticulars()
{
    // The ship name and L.B.P. are changed in the document only, so the ship file still holds the
    // originals.
    QByteArray bytes = ReadAll(KeelmarkFixture(QStringLiteral("auto_metric.kmf")));
    bytes.replace("<ShipName>Example Bulker</ShipName>", "<ShipName>As surveyed</ShipName>");
    bytes.replace("<LBP>180</LBP>", "<LBP>179</LBP>");
    const QString path = Path(QStringLiteral("m.kmf"));
    QVERIFY(WriteAll(path, bytes));
    const auto d = OpenSurveyFile(path, KeelmarkFixtureDir());
    QCOMPARE(d->txtShipName, QStringLiteral("As surveyed"));
    // A metric automatic survey keeps both values from the document (179, not 180), while the
    // table density equals the ship file's 1.025.
    QCOMPARE(d->txtLBP, 179.0);
    QCOMPARE(d->TableDensity, 1.025);
    // The imperial kind takes everything from the ship again ("Old name", L.B.P. 1 in its file).
    const auto i = OpenSurveyFile(KeelmarkFixture(QStringLiteral("auto_imperial.kmf")), KeelmarkFixtureDir());
    // 560 ft, the box shape and the LCF reference all come from the ship file, whatever the
    // document holds.
    QCOMPARE(i->txtLBP, 560.0);
    QCOMPARE(i->ShipShape, ssBoxShape);
    QCOMPARE(i->LcfType, ltFromMidships);
    QCOMPARE(i->Caption(SurveyDocument::FieldIndex(QStringLiteral("txtLcf2"))), QStringLiteral("LCF from Amidships [ft]"));
}

void TestSurveyFile::openRefusals_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // Each row damages the manual metric fixture, and every case must be refused with "Unable to
    // open the file" and the document path. CalcMethod 0, 5 and x name no kind, and "1.8e" is an
    // exponent without digits.
    QTest::newRow("another program's document") << QByteArray("<Contents>Keelmark</Contents>")
                                                << QByteArray("<Contents>Wayloft</Contents>");
    QTest::newRow("no document kind") << QByteArray("<CalcMethod>1</CalcMethod>") << QByteArray("<CalcMethod>0</CalcMethod>");
    QTest::newRow("unknown kind") << QByteArray("<CalcMethod>1</CalcMethod>") << QByteArray("<CalcMethod>5</CalcMethod>");
    QTest::newRow("kind not a number") << QByteArray("<CalcMethod>1</CalcMethod>") << QByteArray("<CalcMethod>x</CalcMethod>");
    QTest::newRow("no root") << QByteArray("<?xml") << QByteArray("");
    QTest::newRow("bad value") << QByteArray("<LBP>180</LBP>") << QByteArray("<LBP>1.8e</LBP>");
}

void TestSurveyFile::openRefusals()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray bytes = ReadAll(KeelmarkFixture(QStringLiteral("manual_metric.kmf")));
    // Removing "<?xml" alone would keep the elements, so the "no root" case writes a file that
    // holds only the XML declaration.
    if (to.isEmpty() && from == "<?xml")
        bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    else
        bytes.replace(from, to);
    const QString path = Path(QStringLiteral("open.kmf"));
    QVERIFY(WriteAll(path, bytes));
    try {
        OpenSurveyFile(path, KeelmarkFixtureDir());
        QFAIL("opened");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + path);
    }
}

// An automatic survey whose ship file holds what no survey can be computed with.
void TestSurveyFile::openUnusableShip_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("L.B.P. 0") << QByteArray("<LBP>180</LBP>") << QByteArray("<LBP>0</LBP>");
    QTest::newRow("table density 0") << QByteArray("<TableDensity>1.025<") << QByteArray("<TableDensity>0<");
    QTest::newRow("ShipShape 2") << QByteArray("<ShipShape>0<") << QByteArray("<ShipShape>2<");
    QTest::newRow("MctType 4") << QByteArray("<MctType>0<") << QByteArray("<MctType>4<");
    QTest::newRow("LcfType -1") << QByteArray("<LcfType>0<") << QByteArray("<LcfType>-1<");
}

void TestSurveyFile::openUnusableShip()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    // The ship file is copied into a private data folder with one value changed. The contains
    // check makes sure each row's text is present, so the copy really differs.
    const QString data = Path(QStringLiteral("shipdata"));
    QVERIFY(QDir().mkpath(data));
    QByteArray ship = ReadAll(KeelmarkFixture(QStringLiteral("Example Bulker.xml")));
    QVERIFY(ship.contains(from));
    QVERIFY(WriteAll(data + QStringLiteral("/Example Bulker.xml"), ship.replace(from, to)));
    const QString survey = KeelmarkFixture(QStringLiteral("auto_metric.kmf"));
    try {
        OpenSurveyFile(survey, data);
        QFAIL("opened");
    } catch (const AppError &e) {
        // The refusal names the survey document, not the altered ship file.
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + survey);
    }
}

// A metric automatic survey keeps its own L.B.P.: at 0 nothing is computed, and nothing
// prints "nan".
void TestSurveyFile::documentWithoutLengthComputesNothing()
{
    QByteArray bytes = ReadAll(KeelmarkFixture(QStringLiteral("auto_metric.kmf")));
    QVERIFY(bytes.contains("<LBP>180</LBP>"));
    const QString path = Path(QStringLiteral("nolength.kmf"));
    QVERIFY(WriteAll(path, bytes.replace("<LBP>180</LBP>", "<LBP>0</LBP>")));
    // The document's own L.B.P. of 0 is kept, although the ship file says 180.
    const auto doc = OpenSurveyFile(path, KeelmarkFixtureDir());
    QCOMPARE(doc->txtLBP, 0.0);
    // Every report variable is asked for its text, and none may show nan or inf as a whole word in
    // any letter case.
    for (const QString &name : SurveyDocument::ReportVariableNames()) {
        QString value;
        doc->frxRepGetValue(name, value);
        // Static, so it is compiled once for all the names. Word boundaries let longer words that
        // merely contain those letters pass.
        static const QRegularExpression notANumber(QStringLiteral("\\b(nan|inf)\\b"), QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!notANumber.match(value).hasMatch(), qPrintable(name + QLatin1Char('=') + value));
    }
}

void TestSurveyFile::openMissingShip()
{
    // The empty data folder holds no ship files, so no automatic document can find its ship.
    const QString empty = Path(QStringLiteral("emptydata"));
    QVERIFY(QDir().mkpath(empty));
    try {
        OpenSurveyFile(KeelmarkFixture(QStringLiteral("auto_imperial.kmf")), empty);
        QFAIL("opened");
    } catch (const AppError &e) {
        // The message names the missing ship file (the data folder, the ship name from the
        // document and ".xml"), not the document.
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + empty + QStringLiteral("/Imperial Trader.xml"));
    }
    // Missing ship is checked before the document's identity.
    QByteArray bytes = ReadAll(KeelmarkFixture(QStringLiteral("auto_metric.kmf")));
    bytes.replace("<Contents>Keelmark</Contents>", "<Contents>Other</Contents>");
    const QString path = Path(QStringLiteral("other.kmf"));
    QVERIFY(WriteAll(path, bytes));
    try {
        OpenSurveyFile(path, empty);
        QFAIL("opened");
    } catch (const AppError &e) {
        QVERIFY(e.message().endsWith(QStringLiteral("/Example Bulker.xml")));
    }
    // A missing document.
    try {
        OpenSurveyFile(Path(QStringLiteral("none.kmf")), empty);
        QFAIL("opened");
    } catch (const AppError &e) {
        // For a document that does not exist, the message names the document's path.
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + Path(QStringLiteral("none.kmf")));
    }
}

void TestSurveyFile::kindOfFile()
{
    const QString data = KeelmarkFixtureDir();
    // Parses the bytes and asks KeelmarkKindOfFile for the kind against a data folder. The tests
    // below expect 0 for anything that is not a Keelmark document of a known kind.
    const auto kind = [&](const QByteArray &bytes, const QString &folder) {
        return KeelmarkKindOfFile(XmlDocument::LoadBytes(bytes), folder);
    };
    QCOMPARE(kind(ReadAll(KeelmarkFixture(QStringLiteral("manual_imperial.kmf"))), data), int(psManualImperial));
    QCOMPARE(kind(ReadAll(KeelmarkFixture(QStringLiteral("auto_metric.kmf"))), data), int(psAutoMetric));
    // A foreign root and Contents gives 0, and so do CalcMethod 9 and a Header without CalcMethod,
    // without throwing.
    QCOMPARE(kind("<RoutePlan><Header><Contents>Wayloft</Contents><CalcMethod>1</CalcMethod></Header></RoutePlan>", data), 0);
    QCOMPARE(kind("<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>9</CalcMethod></Header></Keelmark>", data), 0);
    QCOMPARE(kind("<Keelmark><Header><Contents>Keelmark</Contents></Header></Keelmark>", data), 0);
    // Manual surveys need no ship; automatic ones need theirs in the Data folder.
    QCOMPARE(kind("<Keelmark><Contents>Keelmark</Contents><CalcMethod>1</CalcMethod></Keelmark>", Path(QStringLiteral("x"))), 1);
    // CalcMethod 4 with a DataBase whose file is absent throws instead of returning 0.
    QVERIFY_THROWS_EXCEPTION(AppError, kind("<Keelmark><Contents>Keelmark</Contents><CalcMethod>4</CalcMethod>"
                                            "<DataBase>Gone.xml</DataBase></Keelmark>", data));
}

// Runs the suite without a GUI application object, since these tests touch only files and
// documents.
QTEST_GUILESS_MAIN(TestSurveyFile)
#include "tst_surveyfile.moc"
