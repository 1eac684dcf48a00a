/*
 * Tests for the ship data module TDM, which holds particulars, a draft-sorted hydrostatic table,
 * ballast tanks and options, and reads and writes them as XML. Each test builds a TDM in memory or
 * loads one from a fixture or a byte string. It then checks record defaults, the 30-character text
 * limit, exact writer output, number text, ID renumbering, validation messages and the
 * sorted-table invariant. The helpers in the anonymous namespace supply the fixture folder, a
 * known ship and a minimal valid document that failure rows change one element at a time.
 */
#include "DataModule.h"

#include "AppError.h"
#include "Xml.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Built from a build-defined directory by string-literal concatenation, so the fixture files are
// found wherever the test runs.
const QString kData = QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark_shipdb/");

// Returns an empty array when the file cannot be opened, so callers that need content check for
// emptiness rather than catching an error.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only Draft and Displacement are set and the other fields keep their defaults; callers use
// Displacement as a tag to follow a row through sorting.
THydrostaticRecord Row(double draft, double displacement)
{
    THydrostaticRecord r;
    r.Draft = draft;
    r.Displacement = displacement;
    return r;
}

// The ship of ship_written.xml, in memory in an order the file does not have.
TDM SmallShip()
{
    TDM dm;
    TParticularsRecord p;
    p.ParticularsID = 42;
    p.ShipName = QStringLiteral("Bulk & Co <1>");
    p.LBP = 180.5;
    p.LightShip = 7123.456;
    dm.tblParticulars.push_back(p);
    // Brace order follows the element order in kFullRow: ID, Draft, Displacement, TPC, MCT, LCF,
    // then the three PP distances. The round-trip checks on Displacement and MidPPDist rely on
    // this order.
    THydrostaticRecord high{7, 9.0, 123456.789, 45, 420.5, 88.75, -1.5, 3.5, 0.25};
    THydrostaticRecord low{3, 0.5, 1200, 30.25, 310, 92.1, -2, 4, 0};
    // The deeper draft is inserted first, so the table must sort it behind the 0.5 m row, and IDs
    // 7 and 3 must be renumbered on writing.
    dm.tblHydrostatic.Insert(high);
    dm.tblHydrostatic.Insert(low);
    TBallastRecord tank;
    tank.Tank = QStringLiteral("Fore Peak");
    tank.Capacity = 450.5;
    dm.tblballast.push_back(tank);
    TBallastRecord unnamed;
    // A null name must be written and read back as an empty string.
    unnamed.Tank = QString();
    dm.tblballast.push_back(unnamed);
    TOptionsRecord o;
    o.ShipShape = ssBoxShape;
    o.LcfType = ltFromMidships;
    dm.tblOptions.push_back(o);
    return dm;
}

// Produces a document that loads without error and has no Ballast element, so a ship without tanks
// is valid. Extra elements go between Hydrostatic and Options.
QString WrapShip(const QString &hydrostaticInner, const QString &extra = {})
{
    return QStringLiteral("<Data><Particulars><ParticularsID>1</ParticularsID><ShipName>S</ShipName>"
                          "<LBP>100</LBP><LightShip>2000</LightShip></Particulars>"
                          "<Hydrostatic>%1</Hydrostatic>%2"
                          "<Options><OptionsID>1</OptionsID><TableDensity>1.025</TableDensity>"
                          "<ShipShape>0</ShipShape><MctType>0</MctType><LcfType>0</LcfType></Options></Data>")
        .arg(hydrostaticInner, extra);
}

// One complete hydrostatic record; removing or altering any child of it drives a single failure
// case.
const QString kFullRow = QStringLiteral("<HydrostaticID>1</HydrostaticID><Draft>8</Draft><Displacement>10000</Displacement>"
                                        "<TPC>30</TPC><MCT>190</MCT><LCF>71</LCF><FwdPPDist>0</FwdPPDist>"
                                        "<AftPPDist>0</AftPPDist><MidPPDist>0</MidPPDist>");

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults()
    {
        // The plain record default and the new-record default for a tank differ ("Tank" against
        // "Tank No."). Both are pinned here.
        QCOMPARE(TParticularsRecord().ShipName.Text(), QStringLiteral("Ship Name"));
        QCOMPARE(TOptionsRecord().TableDensity, 1.025);
        QCOMPARE(TOptionsRecord().MctType, int(mtSantimeters));
        QCOMPARE(TBallastRecord().Tank.Text(), QStringLiteral("Tank"));
        QCOMPARE(TDM::tblballastNewRecord().Tank.Text(), QStringLiteral("Tank No."));
        QCOMPARE(TDM::tblballastNewRecord().Capacity, 0.0);
        const THydrostaticRecord r = TDM::tblHydrostaticNewRecord();
        QCOMPARE(r.Draft, 1.0);
        // Summing the seven remaining numeric fields expects 0, so a new row differs from zero
        // only in its 1.0 draft.
        QCOMPARE(r.Displacement + r.TPC + r.MCT + r.LCF + r.FwdPPDist + r.AftPPDist + r.MidPPDist, 0.0);
    }

    // Text fields hold at most 30 characters: longer input is cut to its first 30, and exactly 30
    // is kept whole.
    void textLimit()
    {
        TBallastRecord tank;
        tank.Tank = QStringLiteral("No.1 Double Bottom Tank Port Side"); // 33 characters
        QCOMPARE(tank.Tank.Text(), QStringLiteral("No.1 Double Bottom Tank Port S"));
        TParticularsRecord p;
        p.ShipName = QString(35, QLatin1Char('x'));
        QCOMPARE(p.ShipName.Text().size(), 30);
        p.ShipName = QString(30, QLatin1Char('y'));
        QCOMPARE(p.ShipName.Text(), QString(30, QLatin1Char('y')));
    }

    // The writer's output is the suite layout byte for byte, rows ascending, IDs renumbered.
    void writesExactFile()
    {
        // Saving renumbers IDs on the in-memory ship as well. That is why the ID checks after the
        // comparison see 1 and 2 instead of 42, 7 and 3.
        TDM dm = SmallShip();
        const QByteArray expected = ReadAll(kData + "ship_written.xml");
        // Guards against a missing fixture, which ReadAll would turn into an empty array that no
        // writer could match.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(dm.SaveAllTablesToBytes(), expected);
        QCOMPARE(dm.tblParticulars.front().ParticularsID, 1);
        QCOMPARE(dm.tblHydrostatic[1].HydrostaticID, 2);
        QCOMPARE(dm.tblballast[1].BallastID, 2);

        // The old file is far longer than the expected output, so any tail left behind by an
        // in-place overwrite would break the comparison.
        QTemporaryDir dir;
        const QString path = dir.filePath("ship.xml");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'z')); // replaced, not overwritten in place
        old.close();
        dm.SaveAllTables(path);
        QCOMPARE(ReadAll(path), expected);
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("ship.xml");
        TDM written = SmallShip();
        written.SaveAllTables(path);
        TDM dm;
        dm.FillAllTables(path);
        QCOMPARE(dm.tblParticulars.size(), size_t(1));
        // The ampersand and angle bracket must survive escaping in both directions.
        QCOMPARE(dm.tblParticulars[0].ShipName.Text(), QStringLiteral("Bulk & Co <1>"));
        QCOMPARE(dm.tblParticulars[0].LightShip, 7123.456); // every digit comes back
        QCOMPARE(dm.tblHydrostatic.Count(), 2);
        QCOMPARE(dm.tblHydrostatic[0].Draft, 0.5);
        QCOMPARE(dm.tblHydrostatic[1].Displacement, 123456.789);
        QCOMPARE(dm.tblHydrostatic[1].MidPPDist, 0.25);
        QCOMPARE(dm.tblballast.size(), size_t(2));
        QCOMPARE(dm.tblballast[1].Tank.Text(), QString());
        QCOMPARE(dm.tblOptions.at(0).ShipShape, int(ssBoxShape));
        QCOMPARE(dm.tblOptions.at(0).LcfType, int(ltFromMidships));
        // Reading and writing again changes nothing.
        QCOMPARE(dm.SaveAllTablesToBytes(), ReadAll(path));
    }

    void numberEncoding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("readBack");
        // Each row gives the text expected inside Draft and the value read back from Displacement.
        // Row sets both to the same number, so one save checks the writer and the reader.
        QTest::newRow("half") << 0.5 << ".5" << 0.5;
        QTest::newRow("density") << 1.025 << "1.025" << 1.025;
        // A leading zero is dropped (".5"), small values use an upper-case exponent ("1E-3"), and
        // 123457000 becomes "1.23457E8", while 123456.789 keeps all its digits.
        QTest::newRow("thousandth") << 0.001 << "1E-3" << 0.001;
        QTest::newRow("eight digits") << 12345678.0 << "12345678" << 12345678.0;
        QTest::newRow("more than six digits") << 123456.789 << "123456.789" << 123456.789;
        QTest::newRow("six digits, exponent") << 123457000.0 << "1.23457E8" << 123457000.0;
        QTest::newRow("negative distance") << -2.25 << "-2.25" << -2.25;
    }
    void numberEncoding()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(double, readBack);
        TDM dm;
        dm.tblHydrostatic.Insert(Row(value, value));
        const QByteArray bytes = dm.SaveAllTablesToBytes();
        // On failure the whole written document is printed, which shows the actual spelling of the
        // number.
        QVERIFY2(bytes.contains("<Draft>" + text.toUtf8() + "</Draft>"), bytes.constData());
        TDM back;
        back.FillAllTablesFromBytes(bytes, QStringLiteral("mem.xml"));
        QCOMPARE(back.tblHydrostatic[0].Displacement, readBack);
    }

    // A hand-made file: any order, any IDs, names in any case, two particulars records.
    void readsUnorderedFile()
    {
        TDM dm;
        dm.FillAllTables(kData + "ship_unordered.xml");
        // Both particulars records are kept and given IDs 1 and 2, and the padding spaces in the
        // first name are not trimmed.
        QCOMPARE(dm.tblParticulars.size(), size_t(2));
        QCOMPARE(dm.tblParticulars[0].ShipName.Text(), QStringLiteral("  First Ship  "));
        QCOMPARE(dm.tblParticulars[0].ParticularsID, 1);
        QCOMPARE(dm.tblParticulars[1].ParticularsID, 2);
        QCOMPARE(dm.tblParticulars[1].LBP, 130.0);
        QCOMPARE(dm.tblHydrostatic.Count(), 3);
        const double drafts[] = {8, 9, 10};
        const double tpcs[] = {30, 30.5, 31};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dm.tblHydrostatic[i].Draft, drafts[i]);
            QCOMPARE(dm.tblHydrostatic[i].TPC, tpcs[i]);
        }
        // IDs in the file (7, 3, 9) are numbered again in reading order.
        QCOMPARE(dm.tblHydrostatic[0].HydrostaticID, 2);
        QCOMPARE(dm.tblHydrostatic[1].HydrostaticID, 3);
        // Worked example: the file lists drafts 10, 8, 9 with IDs 7, 3, 9. Reading gives them 1,
        // 2, 3 in that order, and sorting by draft then leaves the IDs 2, 3, 1.
        QCOMPARE(dm.tblHydrostatic[2].HydrostaticID, 1);
        // Names longer than 30 characters in a file are cut on reading, just as on assignment.
        QCOMPARE(dm.tblballast.at(0).Tank.Text(), QStringLiteral("No.1 Double Bottom Tank Port S"));
        QCOMPARE(dm.tblballast.at(0).BallastID, 1);
        QCOMPARE(dm.tblOptions.at(0).MctType, int(mtFeet));
        QCOMPARE(dm.tblOptions.at(0).OptionsID, 1);

        // Written back ascending, IDs 1, 2, 3, root and names in their own spelling.
        const QByteArray out = dm.SaveAllTablesToBytes();
        QVERIFY(out.contains("<Data>"));
        // Positions of the three drafts in the output must rise, which proves the rows are written
        // in ascending draft order.
        const int i8 = out.indexOf("<Draft>8</Draft>");
        const int i9 = out.indexOf("<Draft>9</Draft>");
        const int i10 = out.indexOf("<Draft>10</Draft>");
        QVERIFY(i8 > 0 && i8 < i9 && i9 < i10);
        // The nearest HydrostaticID 1 before draft 8 lies after the particulars, so the first
        // written row carries ID 1.
        QVERIFY(out.lastIndexOf("<HydrostaticID>1</HydrostaticID>", i8) > out.lastIndexOf("</Particulars>"));
        QVERIFY(out.indexOf("<HydrostaticID>3</HydrostaticID>") < i10);
        // Sections are written in a fixed order: particulars, hydrostatic, ballast, options.
        QVERIFY(out.indexOf("<Ballast>") > out.lastIndexOf("</Hydrostatic>"));
        QVERIFY(out.indexOf("<Options>") > out.indexOf("</Ballast>"));
    }

    // Records nested deeper than the root's children are found too; rows of the same
    // draft keep the file's order.
    void nestedRecordsAndEqualDrafts()
    {
        // The match includes the following "<" so that only the Displacement value is changed.
        // Both rows keep draft 8, and the order of the loaded rows must come from the file.
        const QString second = QString(kFullRow).replace("<Displacement>10000<", "<Displacement>20000<");
        // The second record sits inside a Group element, one level below the root's children, and
        // must still be read.
        const QByteArray xml =
            WrapShip(kFullRow, QStringLiteral("<Group><Hydrostatic>%1</Hydrostatic></Group>").arg(second)).toUtf8();
        TDM dm;
        dm.FillAllTablesFromBytes(xml, QStringLiteral("x.xml"));
        QCOMPARE(dm.tblHydrostatic.Count(), 2);
        QCOMPARE(dm.tblHydrostatic[0].Displacement, 10000.0);
        QCOMPARE(dm.tblHydrostatic[1].Displacement, 20000.0);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        // File-level failures name the path. Field failures name the element and its record
        // instead.
        QTest::addColumn<QString>("message"); // "%1" stands for the path
        QTest::newRow("empty file") << QByteArray() << "Unable to load the file: %1";
        QTest::newRow("not XML") << QByteArray("Draft;Displacement\r\n8;10000\r\n") << "Unable to load the file: %1";
        QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>") << "Unable to load the file: %1";
        QTest::newRow("unclosed root") << QByteArray("<Data><Particulars>") << "Unable to load the file: %1";
        // Missing child elements are reported by name, not defaulted.
        QTest::newRow("missing child")
            << WrapShip(QString(kFullRow).remove("<MCT>190</MCT>")).toUtf8()
            << "Element \"MCT\" is missing in \"Hydrostatic\".";
        QTest::newRow("missing ship name")
            << WrapShip(kFullRow).remove("<ShipName>S</ShipName>").toUtf8()
            << "Element \"ShipName\" is missing in \"Particulars\".";
        // Only a dot is accepted as the decimal separator.
        QTest::newRow("comma decimal")
            << WrapShip(QString(kFullRow).replace("<TPC>30</TPC>", "<TPC>30,5</TPC>")).toUtf8()
            << "Invalid value of \"TPC\" in \"Hydrostatic\": '30,5' is not a valid floating point value";
        QTest::newRow("fraction as an integer")
            << WrapShip(kFullRow).replace("<MctType>0</MctType>", "<MctType>1.5</MctType>").toUtf8()
            << "Invalid value of \"MctType\" in \"Options\": '1.5' is not a valid integer value";
        // Values a survey cannot be computed with.
        QTest::newRow("L.B.P. 0")
            << WrapShip(kFullRow).replace("<LBP>100</LBP>", "<LBP>0</LBP>").toUtf8()
            << "Invalid value of \"LBP\" in \"Particulars\": it must not be 0";
        QTest::newRow("table density 0")
            << WrapShip(kFullRow).replace("<TableDensity>1.025<", "<TableDensity>0.0<").toUtf8()
            << "Invalid value of \"TableDensity\" in \"Options\": it must not be 0";
        // Values this close to 0 are rejected with the same message as 0 itself.
        QTest::newRow("L.B.P. too short to divide by")
            << WrapShip(kFullRow).replace("<LBP>100</LBP>", "<LBP>1801e-320</LBP>").toUtf8()
            << "Invalid value of \"LBP\" in \"Particulars\": it must not be 0";
        QTest::newRow("table density too small to divide by")
            << WrapShip(kFullRow).replace("<TableDensity>1.025<", "<TableDensity>1e-300<").toUtf8()
            << "Invalid value of \"TableDensity\" in \"Options\": it must not be 0";
        QTest::newRow("ShipShape 2")
            << WrapShip(kFullRow).replace("<ShipShape>0<", "<ShipShape>2<").toUtf8()
            << "Invalid value of \"ShipShape\" in \"Options\": '2' is out of range";
        // Negative values are range-checked the same way as values above the largest type (-12 as
        // well as 4).
        QTest::newRow("MctType 4")
            << WrapShip(kFullRow).replace("<MctType>0<", "<MctType>4<").toUtf8()
            << "Invalid value of \"MctType\" in \"Options\": '4' is out of range";
        QTest::newRow("MctType -12")
            << WrapShip(kFullRow).replace("<MctType>0<", "<MctType>-12<").toUtf8()
            << "Invalid value of \"MctType\" in \"Options\": '-12' is out of range";
        QTest::newRow("LcfType 2")
            << WrapShip(kFullRow).replace("<LcfType>0<", "<LcfType>2<").toUtf8()
            << "Invalid value of \"LcfType\" in \"Options\": '2' is out of range";
        // An empty element is reported as an invalid number, not read as 0.
        QTest::newRow("empty number")
            << WrapShip(kFullRow, "<Ballast><BallastID>1</BallastID><Tank>T</Tank><Capacity/></Ballast>").toUtf8()
            << "Invalid value of \"Capacity\" in \"Ballast\": '' is not a valid floating point value";
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The expected message contains this exact path, including its space.
        const QString path = dir.filePath("bad ship.xml");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        TDM dm;
        try {
            dm.FillAllTables(path);
            QFAIL("read did not fail");
        } catch (const AppError &e) {
            // Only messages that contain the placeholder receive the path.
            QCOMPARE(e.message(), message.contains("%1") ? message.arg(path) : message);
        }
    }

    void missingAndUnwritableFiles()
    {
        QTemporaryDir dir;
        TDM dm;
        QVERIFY_THROWS_EXCEPTION(AppError, dm.FillAllTables(dir.filePath("none.xml")));
        TDM ship = SmallShip();
        // Saving into a folder that does not exist must throw and must not leave a partial file
        // behind.
        QVERIFY_THROWS_EXCEPTION(AppError, ship.SaveAllTables(dir.filePath("no folder/ship.xml")));
        QVERIFY(!QFile::exists(dir.filePath("no folder/ship.xml")));
    }

    // The table stays sorted under inserts and edits; equal drafts keep arrival order.
    void sortedTableUnderEdits()
    {
        // A fixed seed keeps the 400 steps the same on every run.
        QRandomGenerator rng(3);
        THydrostaticTable t;
        std::vector<THydrostaticRecord> model; // kept in order by a stable sort
        int serial = 0;
        for (int step = 0; step < 400; ++step) {
            const int op = int(rng.bounded(3));
            // Drafts are whole or half metres from 0 to 9.5, so equal drafts occur often. The
            // serial number in Displacement identifies each row when orders are compared.
            THydrostaticRecord r = Row(double(rng.bounded(20)) / 2, ++serial);
            // Update and Remove pick a random existing index, so an empty model always takes an
            // insert.
            if (op == 0 || model.empty()) {
                t.Insert(r);
                model.push_back(r);
                std::stable_sort(model.begin(), model.end(), [](auto &a, auto &b) { return a.Draft < b.Draft; });
            } else if (op == 1) {
                const int i = int(rng.bounded(quint32(model.size())));
                // Update returns the row's new index, which can differ from i when the draft
                // changes.
                const int at = t.Update(i, r);
                QCOMPARE(t[at].Displacement, r.Displacement);
                const bool moved = model[size_t(i)].Draft != r.Draft;
                // A row whose draft changes is expected to move behind every existing row of its
                // new draft. Pushing it last and then stable sorting gives exactly that place,
                // while an unchanged draft keeps the row where it was.
                if (moved) {
                    model.erase(model.begin() + i);
                    model.push_back(r);
                    std::stable_sort(model.begin(), model.end(), [](auto &a, auto &b) { return a.Draft < b.Draft; });
                } else {
                    model[size_t(i)] = r;
                }
            } else {
                const int i = int(rng.bounded(quint32(model.size())));
                t.Remove(i);
                model.erase(model.begin() + i);
            }
            // After every step the count and the full order of serials must match the model.
            QCOMPARE(t.Count(), int(model.size()));
            for (int i = 0; i < t.Count(); ++i)
                QCOMPARE(t[i].Displacement, model[size_t(i)].Displacement);
        }
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
