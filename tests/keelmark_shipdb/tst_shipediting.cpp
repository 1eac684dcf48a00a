/*
 * Checks the ship-editing layer against real files in a temporary Data folder: the text
 * ValidateShip returns, the mapping between the dialog's unit, shape, L.C.F. and M.C.T. choices
 * and the stored option codes, column captions and hints, and the new-ship wizard and ship-tables
 * editor writing and reading ship XML. init gives each test function an empty Data folder, so no
 * file written by one test can reach the next. Saved files are read back through Load, a fresh
 * TDM::FillAllTables, so each assertion sees what a later opening of the ship would see.
 */
#include "ShipEditing.h"

#include "AppError.h"
#include "ShipManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A general record that passes ValidateShip: a nonempty name and positive LBP, light ship and
// table density. Tests start from it and change only the field their case needs.
TShipGeneral Valid()
{
    TShipGeneral g;
    g.ShipName = QStringLiteral("Ocean Star");
    g.LBP = 180;
    g.LightShip = 7500;
    g.TableDensity = 1.025;
    return g;
}

// Reads every table of a saved ship file into a new TDM. The returned object is what the
// assertions inspect.
TDM Load(const QString &path)
{
    TDM dm;
    dm.FillAllTables(path);
    return dm;
}

} // namespace

class TestShipEditing : public QObject
{
    Q_OBJECT
private:
    // Temporary root held for the whole test object. QTemporaryDir removes its directory when the
    // object is destroyed.
    QTemporaryDir m_root;
    // Path of the Data folder under m_root, set again by init before every test function.
    QString m_data;

private Q_SLOTS:
    void init()
    {
        // The whole root is wiped, not just Data. This lets wizardRefusesPaths check that no file
        // appeared beside Data either.
        QDir(m_root.path()).removeRecursively();
        m_data = m_root.filePath("Data");
        QVERIFY(QDir().mkpath(m_data));
    }

    // Each row gives the four fields and the exact text expected. A valid ship gives an empty
    // string. Otherwise the text is an "Errors:" header plus one CRLF-ended "* ..." line per
    // failed rule, in the fixed order name, LBP, light ship, density. A blank name of three spaces
    // fails like an empty one. For the numbers, only zero is rejected: negatives pass, and
    // wizardCreatesShip shows they are stored as absolute values.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("lbp");
        QTest::addColumn<double>("lightShip");
        QTest::addColumn<double>("density");
        QTest::addColumn<QString>("errors");
        QTest::newRow("valid") << "Ocean Star" << 180.0 << 7500.0 << 1.025 << QString();
        QTest::newRow("negatives pass") << "Ocean Star" << -180.0 << -7500.0 << -1.025 << QString();
        QTest::newRow("all four, in order")
            << "   " << 0.0 << 0.0 << 0.0
            << "Errors:\r\n* Vessel name is required.\r\n* LBP must be greater then 0\r\n"
               "* Light Ship must be greater then 0\r\n* Table Density must be greater then 0\r\n";
        QTest::newRow("empty name") << "" << 1.0 << 1.0 << 1.0 << "Errors:\r\n* Vessel name is required.\r\n";
        QTest::newRow("LBP only") << "S" << 0.0 << 1.0 << 1.0 << "Errors:\r\n* LBP must be greater then 0\r\n";
        QTest::newRow("light ship and density")
            << "S" << 1.0 << 0.0 << 0.0
            << "Errors:\r\n* Light Ship must be greater then 0\r\n* Table Density must be greater then 0\r\n";
    }
    // The record is built from the row alone. Choices keeps its default, so only the four checked
    // fields vary.
    void validation()
    {
        QFETCH(QString, name);
        QFETCH(double, lbp);
        QFETCH(double, lightShip);
        QFETCH(double, density);
        QFETCH(QString, errors);
        TShipGeneral g;
        g.ShipName = name;
        g.LBP = lbp;
        g.LightShip = lightShip;
        g.TableDensity = density;
        QCOMPARE(ValidateShip(g), errors);
    }

    // Columns are the unit flag, three combo indexes, then the ShipShape, LcfType and MctType
    // codes expected. In the metric rows the indexes pass straight through. In the imperial rows
    // MctType is 2 whatever the M.C.T. index is: index 1 in the third row and index 0 in the
    // fourth both give 2.
    void choiceMapping_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("lcf");
        QTest::addColumn<int>("mct");
        QTest::addColumn<int>("shipShape");
        QTest::addColumn<int>("lcfType");
        QTest::addColumn<int>("mctType");
        QTest::newRow("metric, first items") << true << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("metric, second items") << true << 1 << 1 << 1 << 1 << 1 << 1;
        QTest::newRow("imperial ignores the M.C.T. group") << false << 1 << 0 << 1 << 1 << 0 << 2;
        QTest::newRow("imperial, first items") << false << 0 << 1 << 0 << 0 << 1 << 2;
    }
    // Runs the forward mapping, then feeds the codes back through ChoicesFromOptions. This is the
    // round trip the tables editor goes through when it opens a ship and fills its choices.
    void choiceMapping()
    {
        QFETCH(bool, metric);
        QFETCH(int, shape);
        QFETCH(int, lcf);
        QFETCH(int, mct);
        // Aggregate order is Metric, ShapeIndex, LcfIndex, MctIndex, the fields the back.*
        // comparisons read.
        TShipChoices c{metric, shape, lcf, mct};
        QTEST(ShipShapeFromChoice(c), "shipShape");
        QTEST(LcfTypeFromChoice(c), "lcfType");
        QTEST(MctTypeFromChoice(c), "mctType");
        // And back as the tables editor selects them.
        TOptionsRecord o;
        o.ShipShape = ShipShapeFromChoice(c);
        o.LcfType = LcfTypeFromChoice(c);
        o.MctType = MctTypeFromChoice(c);
        const TShipChoices back = ChoicesFromOptions(o);
        QCOMPARE(back.Metric, metric);
        QCOMPARE(back.ShapeIndex, shape);
        QCOMPARE(back.LcfIndex, lcf);
        // An imperial ship stores MctType 2 whatever index was chosen, so that index cannot be
        // recovered and reads back as 0. Only a metric M.C.T. index survives the round trip.
        QCOMPARE(back.MctIndex, metric ? mct : 0);
    }

    // With the metric flag false, the T.P.C. caption reads T.P.I. [t/in] and the M.C.T. caption
    // switches from [tm/m] to [tft/in]. The draft-mark hints join their two sentences with "\n\r"
    // exactly as written, so a change of wording or line-break order fails here.
    void columnTexts()
    {
        QCOMPARE(ShipColumnCaption(TShipColumn::TPC, false), QStringLiteral("T.P.I. [t/in]"));
        QCOMPARE(ShipColumnCaption(TShipColumn::MCT, true, true), QStringLiteral("M.C.T. [tm/m]"));
        QCOMPARE(ShipColumnHint(TShipColumn::MCT, true, true),
                 QStringLiteral("Moment to change trim one meter [tons meters/meter]"));
        QCOMPARE(ShipColumnCaption(TShipColumn::MCT, false, true), QStringLiteral("M.C.T. [tft/in]"));
        QCOMPARE(ShipColumnHint(TShipColumn::FwdPPDist, false),
                 QStringLiteral("Distance from fore perpendicular till fore draft mark [feet].\n\r"
                                "If draft mark is forward of fore perpendicular type positive value."));
        QCOMPARE(ShipColumnHint(TShipColumn::MidPPDist, true),
                 QStringLiteral("Distance from amidships perpendicular till amidships draft mark [meters].\n\r"
                                "If draft mark is forward of amidships type positive value."));
    }

    // A default-constructed wizard already holds ten sample ballast rows, "Tank No.1" to "Tank
    // No.10", the last with capacity 100. It also holds ten hydrostatic rows with drafts from 0.1
    // in the first to 9.1 in the tenth and zero displacement.
    void wizardSampleRows()
    {
        const TWizardModel w;
        QCOMPARE(w.Ballast.size(), size_t(10));
        QCOMPARE(w.Ballast.front().Tank.Text(), QStringLiteral("Tank No.1"));
        QCOMPARE(w.Ballast.back().Tank.Text(), QStringLiteral("Tank No.10"));
        QCOMPARE(w.Ballast.back().Capacity, 100.0);
        QCOMPARE(w.Hydrostatic.Count(), 10);
        // Drafts are compared within 1e-12 rather than exactly, since a computed 9.1 need not
        // equal the literal bit for bit.
        QVERIFY(std::fabs(w.Hydrostatic[0].Draft - 0.1) < 1e-12);
        QVERIFY(std::fabs(w.Hydrostatic[9].Draft - 9.1) < 1e-12);
        QCOMPARE(w.Hydrostatic[9].Displacement, 0.0);
        QCOMPARE(w.General.TableDensity, 1.025);
    }

    // Trimmed name for the file and the record, absolute values, the name as typed in
    // the message.
    void wizardCreatesShip()
    {
        TWizardModel w;
        w.General = Valid();
        w.General.ShipName = QStringLiteral(" Ocean Star ");
        w.General.LBP = -180;
        w.General.TableDensity = -1.02;
        w.General.Choices = TShipChoices{true, 1, 1, 1};
        // A row at draft 4.6 is added to the ten sample rows. In the saved table it sits at index
        // 5 of 11, after the sample rows with smaller drafts.
        THydrostaticRecord r = TDM::tblHydrostaticNewRecord();
        r.Draft = 4.6;
        r.Displacement = 5000;
        w.Hydrostatic.Insert(r);
        // A blank ballast record is appended after the ten samples. It comes back with the tank
        // name "Tank No." and no number appended.
        w.Ballast.push_back(TDM::tblballastNewRecord());
        // The file is named from the trimmed ship name plus .xml. SuccessMessage, checked below,
        // quotes the name exactly as typed, spaces included.
        const QString path = w.CreateShipFile(m_data);
        QCOMPARE(path, QDir(m_data).filePath("Ocean Star.xml"));
        QCOMPARE(ListShipFiles(m_data), QStringList{"Ocean Star.xml"});
        QCOMPARE(w.SuccessMessage(), QStringLiteral("New ship \" Ocean Star \" was created successfully."));
        const TDM dm = Load(path);
        QCOMPARE(dm.tblParticulars.size(), size_t(1));
        QCOMPARE(dm.tblParticulars[0].ShipName.Text(), QStringLiteral("Ocean Star"));
        // LBP was set to -180 and TableDensity to -1.02; both come back as absolute values, 180
        // and 1.02.
        QCOMPARE(dm.tblParticulars[0].LBP, 180.0);
        QCOMPARE(dm.tblParticulars[0].LightShip, 7500.0);
        QCOMPARE(dm.tblOptions.at(0).TableDensity, 1.02);
        QCOMPARE(dm.tblOptions.at(0).ShipShape, 1);
        QCOMPARE(dm.tblOptions.at(0).LcfType, 1);
        QCOMPARE(dm.tblOptions.at(0).MctType, 1);
        QCOMPARE(dm.tblHydrostatic.Count(), 11);
        QCOMPARE(dm.tblHydrostatic[5].Draft, 4.6);
        QCOMPARE(dm.tblHydrostatic[5].Displacement, 5000.0);
        QCOMPARE(dm.tblballast.size(), size_t(11));
        QCOMPARE(dm.tblballast.back().Tank.Text(), QStringLiteral("Tank No."));
    }

    // Creating a second ship of the same name overwrites the first file rather than failing,
    // unlike TShipManagerModel::Import. The listing still has one file, and it holds the second
    // ship's LBP of 600. The choices {false, 0, 0, 1} are imperial, so MctType is saved as
    // mtInches, and ListShipFilesByUnits files the ship under Imperial.
    void wizardReplacesAndImperial()
    {
        TWizardModel first;
        first.General = Valid();
        first.CreateShipFile(m_data);
        TWizardModel second;
        second.General = Valid();
        second.General.LBP = 600;
        second.General.Choices = TShipChoices{false, 0, 0, 1};
        second.CreateShipFile(m_data);
        QCOMPARE(ListShipFiles(m_data), QStringList{"Ocean Star.xml"});
        const TDM dm = Load(QDir(m_data).filePath("Ocean Star.xml"));
        QCOMPARE(dm.tblParticulars[0].LBP, 600.0);
        QCOMPARE(dm.tblOptions.at(0).MctType, int(mtInches));
        QCOMPARE(ListShipFilesByUnits(m_data).Imperial, QStringList{"Ocean Star.xml"});
    }

    // The new file goes into the Data folder and nowhere else.
    void wizardRefusesPaths_data()
    {
        // The names cover a parent step, a forward or back slash, a bare "..", and an absolute
        // path. Each must be refused before any file or folder is made.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent step") << "../Escaped";
        QTest::newRow("separator") << "sub/Ship";
        QTest::newRow("backslash") << "..\\Escaped";
        QTest::newRow("dots alone") << "..";
        QTest::newRow("absolute") << "/tmp/Ship";
    }
    // A refusal is an AppError whose message quotes the path the name would have produced: the
    // Data path joined with the trimmed name plus .xml. The two listings then prove nothing was
    // written beside Data or inside it, not even a subfolder.
    void wizardRefusesPaths()
    {
        QFETCH(QString, name);
        TWizardModel w;
        w.General = Valid();
        w.General.ShipName = name;
        try {
            w.CreateShipFile(m_data);
            QFAIL("the name was accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), "Unable to save the file: " + QDir(m_data).filePath(name.trimmed() + ".xml"));
        }
        QCOMPARE(QDir(m_root.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(m_data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // TShipTablesModel opens a ship by folder and file name. It fills General from the particulars
    // and options records, with the choice indexes recovered from the option codes, and keeps the
    // full tables in DM. Save writes them back to Path().
    void editorOpensAndSaves()
    {
        TWizardModel w;
        w.General = Valid();
        w.General.Choices = TShipChoices{true, 1, 1, 1};
        w.CreateShipFile(m_data);

        TShipTablesModel e(m_data, "Ocean Star.xml");
        QCOMPARE(e.Caption(), QStringLiteral("Ship Tables - Ocean Star.xml"));
        QCOMPARE(e.General.ShipName, QStringLiteral("Ocean Star"));
        QCOMPARE(e.General.LBP, 180.0);
        QCOMPARE(e.General.Choices.Metric, true);
        QCOMPARE(e.General.Choices.MctIndex, 1);
        QCOMPARE(e.General.Choices.ShapeIndex, 1);
        QCOMPARE(e.DM.tblHydrostatic.Count(), 10);

        // Renamed ship: the file keeps its name.
        e.General.ShipName = QStringLiteral("  Sea Star ");
        e.General.LightShip = -8000;
        e.General.Choices.LcfIndex = 0;
        // The replacement row has draft 12.5, deeper than every sample row. After the reload the
        // test expects it as the last of the rows, with HydrostaticID 10.
        e.DM.tblHydrostatic.Update(0, THydrostaticRecord{0, 12.5, 20000, 0, 0, 0, 0, 0, 0});
        e.Save();
        // The message quotes the new name as typed. The file keeps its name, and the stored name
        // is trimmed.
        QCOMPARE(e.SuccessMessage(), QStringLiteral("The ship \"  Sea Star \" was successfully updated."));
        QCOMPARE(ListShipFiles(m_data), QStringList{"Ocean Star.xml"});
        const TDM dm = Load(e.Path());
        QCOMPARE(dm.tblParticulars[0].ShipName.Text(), QStringLiteral("Sea Star"));
        // LightShip was set to -8000 and is stored as 8000, like the wizard's absolute values.
        QCOMPARE(dm.tblParticulars[0].LightShip, 8000.0);
        QCOMPARE(dm.tblOptions.at(0).LcfType, 0);
        QCOMPARE(dm.tblHydrostatic.Last().Draft, 12.5);
        QCOMPARE(dm.tblHydrostatic.Last().HydrostaticID, 10);
    }

    // An imperial ship in feet opens as imperial and is stored back with MctType 2.
    void editorImperialFeet()
    {
        TDM dm;
        TParticularsRecord p;
        p.LBP = 400;
        dm.tblParticulars.push_back(p);
        TOptionsRecord o;
        // Only LBP and MctType are set before saving the file. The feet code opens as imperial,
        // and Save derives MctType again from the imperial choices, which gives mtInches, so the
        // feet code is not kept.
        o.MctType = mtFeet;
        dm.tblOptions.push_back(o);
        dm.SaveAllTables(QDir(m_data).filePath("Feet.xml"));
        TShipTablesModel e(m_data, "Feet.xml");
        QCOMPARE(e.General.Choices.Metric, false);
        e.General.LBP = 500;
        e.General.LightShip = 9000;
        e.Save();
        QCOMPARE(Load(e.Path()).tblOptions.at(0).MctType, int(mtInches));
    }

    // A ship no survey can be computed with (the editor never writes one) does not open.
    void editorRefusesShipWithoutLength()
    {
        TDM dm;
        // Both tables exist with default records. So it is the field values, not a missing table,
        // that make the constructor throw.
        dm.tblParticulars.emplace_back();
        dm.tblOptions.emplace_back();
        dm.SaveAllTables(QDir(m_data).filePath("NoLength.xml"));
        QVERIFY_THROWS_EXCEPTION(AppError, TShipTablesModel(m_data, "NoLength.xml"));
    }

    void editorMissingFile()
    {
        // A name with no file behind it also makes the constructor throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, TShipTablesModel(m_data, "None.xml"));
    }
};

QTEST_GUILESS_MAIN(TestShipEditing)
#include "tst_shipediting.moc"
