// Logic of the new-survey and properties dialogs, and the preparation of new surveys.
#include "SurveyAuto.h"
#include "SurveyDialogs.h"
#include "SurveyTestUtil.h"

#include <AppError.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Qt Test fixture whose private slots each run as one test case; Qt Test calls init before every
// one of them, so each case starts from its own fresh temporary folder and Data copy.
class TestSurveyDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newManualMapping_data();
    void newManualMapping();
    void newAutoLists();
    void newAutoEmptyFolder();
    void newAutoAdd();
    void newAutoAccept();
    void propertiesManual_data();
    void propertiesManual();
    void propertiesAuto();
    void newSurveysPrepared();

private:
    // Path of the Data folder inside the current temporary directory; it is only valid after init
    // has created m_dir.
    QString Data() const { return m_dir->filePath(QStringLiteral("Data")); }
    // Replaced in each init, which destroys the previous QTemporaryDir and with it, by default,
    // that test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSurveyDialogs::init()
{
    // The Data folder gets two ship fixtures, a valid XML file with no ship in it, and a truncated
    // tag, so the list tests show that only real ship files of the shown units are offered.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(Data()));
    QVERIFY(QFile::copy(KeelmarkFixture(QStringLiteral("Example Bulker.xml")), Data() + QStringLiteral("/Example Bulker.xml")));
    QVERIFY(QFile::copy(KeelmarkFixture(QStringLiteral("Imperial Trader.xml")), Data() + QStringLiteral("/Imperial Trader.xml")));
    QVERIFY(WriteAll(Data() + QStringLiteral("/notes.xml"), "<Notes><Text>no ship</Text></Notes>"));
    QVERIFY(WriteAll(Data() + QStringLiteral("/broken.xml"), "<Data"));
}

// Columns are dialog combo indexes, not enum values; state and mctType are the expected enum
// values after Accept, stored as int.
void TestSurveyDialogs::newManualMapping_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("lcf");
    QTest::addColumn<int>("mct");
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mctType");
    QTest::newRow("defaults") << 0 << 0 << 0 << 0 << 0 << false << int(psManualMetric) << int(mtSantimeters);
    // Metric with M.C.T. index 1: the row expects mtMeters, while the defaults row with index 0
    // expects mtSantimeters.
    QTest::newRow("metric t.m per m") << 0 << 1 << 1 << 1 << 1 << true << int(psManualMetric) << int(mtMeters);
    // Imperial hides the M.C.T. group: inches whatever was selected there.
    QTest::newRow("imperial") << 1 << 1 << 0 << 1 << 1 << false << int(psManualImperial) << int(mtInches);
}

// Fills the dialog indexes, then checks that Accept maps each index 0 to the first option
// (loading, finer shape, LCF from aft perpendicular) and any other index to the second.
void TestSurveyDialogs::newManualMapping()
{
    QFETCH(int, units);
    QFETCH(int, condition);
    QFETCH(int, shape);
    QFETCH(int, lcf);
    QFETCH(int, mct);
    QFETCH(bool, list);
    QFETCH(int, state);
    QFETCH(int, mctType);
    NewManualModel m;
    m.Units = units;
    m.Condition = condition;
    m.HullShape = shape;
    m.LcfOrigin = lcf;
    m.Mct = mct;
    m.ListCorrection = list;
    // Visibility depends on Units alone and is checked before Accept, so it does not rely on the
    // mapped fields.
    QCOMPARE(m.MctVisible(), units == 0);
    m.Accept();
    QCOMPARE(int(m.ProgramState), state);
    QCOMPARE(m.IsLoading, condition == 0);
    QCOMPARE(m.ShipShape, shape == 0 ? ssFinerShape : ssBoxShape);
    QCOMPARE(m.LcfType, lcf == 0 ? ltFromAftPerp : ltFromMidships);
    QCOMPARE(int(m.MctType), mctType);
    QCOMPARE(m.IsListCorrection, list);
}

// Lists are filtered by units: in the fixture folder each unit system has exactly one ship, and
// the two non-ship files appear in neither list.
void TestSurveyDialogs::newAutoLists()
{
    NewAutoModel m(Data());
    QCOMPARE(m.Ships(), QStringList{QStringLiteral("Example Bulker.xml")});
    // A non-empty list starts with its first entry selected; Perp starts at index 1.
    QCOMPARE(m.Selected, 0);
    QCOMPARE(m.Perp, 1);
    // Switching units rebuilds the list and resets the selection to its first entry.
    m.SetUnits(1);
    QCOMPARE(m.Ships(), QStringList{QStringLiteral("Imperial Trader.xml")});
    QCOMPARE(m.Selected, 0);
}

void TestSurveyDialogs::newAutoEmptyFolder()
{
    const QString empty = m_dir->filePath(QStringLiteral("Empty"));
    QVERIFY(QDir().mkpath(empty));
    NewAutoModel m(empty);
    QVERIFY(m.Ships().isEmpty());
    // With nothing to list, the selection is -1 and Accept refuses with the message below instead
    // of picking a ship.
    QCOMPARE(m.Selected, -1);
    QString message;
    QVERIFY(!m.Accept(&message));
    QCOMPARE(message, QStringLiteral("Please select Vessel Name."));
}

void TestSurveyDialogs::newAutoAdd()
{
    // Ships are imported from a folder outside Data, so Add must copy them in.
    const QString src = m_dir->filePath(QStringLiteral("import"));
    QVERIFY(QDir().mkpath(src));
    QByteArray imperial = ReadAll(KeelmarkFixture(QStringLiteral("Imperial Trader.xml")));
    QVERIFY(WriteAll(src + QStringLiteral("/Second Trader.xml"), imperial));
    NewAutoModel m(Data());
    // An imperial ship imported while metric units are shown does not appear until switched.
    QCOMPARE(m.Add(src + QStringLiteral("/Second Trader.xml")), NewAutoModel::AddResult::Imported);
    // Import copies the file under the same name into Data even though the current list does not
    // show it.
    QVERIFY(QFile::exists(Data() + QStringLiteral("/Second Trader.xml")));
    QCOMPARE(m.Ships(), QStringList{QStringLiteral("Example Bulker.xml")});
    m.SetUnits(1);
    QCOMPARE(m.Ships(), (QStringList{QStringLiteral("Imperial Trader.xml"), QStringLiteral("Second Trader.xml")}));

    // A name already in the Data folder: refused, the existing file untouched.
    QByteArray other = ReadAll(KeelmarkFixture(QStringLiteral("Example Bulker.xml")));
    QVERIFY(WriteAll(src + QStringLiteral("/Imperial Trader.xml"), other));
    QString message;
    // The copy is refused because Data already has a file of that name; the message carries the
    // source path.
    QCOMPARE(m.Add(src + QStringLiteral("/Imperial Trader.xml"), &message), NewAutoModel::AddResult::CopyFailed);
    QCOMPARE(message, QStringLiteral("Unable to copy the file: ") + src + QStringLiteral("/Imperial Trader.xml"));
    QCOMPARE(ReadAll(Data() + QStringLiteral("/Imperial Trader.xml")), imperial);
    // Still the two imperial ships: the refused import added no entry.
    QCOMPARE(m.Ships().size(), 2);

    // Outside 0..3, or no "MctType": nothing happens, nothing is said.
    QByteArray odd = other;
    odd.replace("<MctType>0</MctType>", "<MctType>7</MctType>");
    QVERIFY(WriteAll(src + QStringLiteral("/Odd.xml"), odd));
    message.clear();
    // Not a ship: NotAShip is returned, no message is set and, as checked next, nothing is copied.
    QCOMPARE(m.Add(src + QStringLiteral("/Odd.xml"), &message), NewAutoModel::AddResult::NotAShip);
    QVERIFY(message.isEmpty());
    QVERIFY(!QFile::exists(Data() + QStringLiteral("/Odd.xml")));

    // Not XML: the load error.
    QVERIFY(WriteAll(src + QStringLiteral("/bad.xml"), ""));
    // An empty file cannot be loaded, so Add throws AppError rather than returning a result; QFAIL
    // catches the case where it returns normally.
    try {
        m.Add(src + QStringLiteral("/bad.xml"));
        QFAIL("imported");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to load the file: ") + src + QStringLiteral("/bad.xml"));
    }
}

// With units 1 the only ship, Imperial Trader, is selected; Condition 1 gives not loading, Perp 2
// gives pcDeflection, and PathToDB joins the folder with the selected name.
void TestSurveyDialogs::newAutoAccept()
{
    NewAutoModel m(Data());
    m.SetUnits(1);
    m.Condition = 1;
    m.Perp = 2;
    m.ListCorrection = true;
    QVERIFY(m.Accept());
    QCOMPARE(m.ProgramState, psAutoImperial);
    QCOMPARE(m.IsLoading, false);
    QCOMPARE(m.PerpCorrection, pcDeflection);
    QCOMPARE(m.IsListCorrection, true);
    QCOMPARE(m.PathToDB, Data() + QStringLiteral("/Imperial Trader.xml"));
}

// mctIndex is the combo index the document's MctType reads as: centimetres 0 and metres 1 for
// metric, and 0 for imperial inches.
void TestSurveyDialogs::propertiesManual_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<int>("mctType");
    QTest::addColumn<int>("mctIndex");
    QTest::newRow("metric t.m per cm") << true << int(mtSantimeters) << 0;
    QTest::newRow("metric t.m per m") << true << int(mtMeters) << 1;
    QTest::newRow("imperial") << false << int(mtInches) << 0;
}

// Round trip: the document fills the properties model, the test checks each index, changes all of
// them and applies them back to the document.
void TestSurveyDialogs::propertiesManual()
{
    QFETCH(bool, metric);
    QFETCH(int, mctType);
    QFETCH(int, mctIndex);
    std::unique_ptr<SurveyDocument> d = CreateSurvey(metric ? psManualMetric : psManualImperial);
    d->IsLoading = false;
    d->IsListCorrection = true;
    d->ShipShape = ssBoxShape;
    d->LcfType = ltFromMidships;
    d->MctType = static_cast<TMctType>(mctType);
    PropertiesManualModel m = PropertiesManualFor(*d);
    QCOMPARE(m.MctVisible(), metric);
    QCOMPARE(m.Condition, 1);
    QCOMPARE(m.ListCorrection, true);
    QCOMPARE(m.HullShape, 1);
    QCOMPARE(m.LcfOrigin, 1);
    QCOMPARE(m.Mct, mctIndex);
    // Change everything and apply.
    m.Condition = 0;
    m.ListCorrection = false;
    m.HullShape = 0;
    m.LcfOrigin = 0;
    // 1 - mctIndex flips the index; e.g. metric mtSantimeters reads as 0, becomes 1 and is applied
    // as mtMeters, while imperial stays mtInches.
    m.Mct = 1 - mctIndex;
    m.Accept();
    ApplyProperties(*d, m);
    QCOMPARE(d->IsLoading, true);
    QCOMPARE(d->IsListCorrection, false);
    QCOMPARE(d->ShipShape, ssFinerShape);
    QCOMPARE(d->LcfType, ltFromAftPerp);
    // The apply tests check both the document flags and what follows from them: captions and which
    // fields are editable.
    QCOMPARE(d->MctType, metric ? (mctIndex == 0 ? mtMeters : mtSantimeters) : mtInches);
    // The unit in the caption follows the survey's unit system, and "from A.P." follows the
    // LcfType just applied.
    QCOMPARE(d->Caption(SurveyDocument::FieldIndex(QStringLiteral("txtLcf1"))),
             metric ? QStringLiteral("LCF from A.P. [m]") : QStringLiteral("LCF from A.P. [ft]"));
    // With list correction turned off, the list TPC field is no longer editable.
    QVERIFY(!d->IsEditable(SurveyDocument::FieldIndex(QStringLiteral("txtTpcPort1"))));
}

void TestSurveyDialogs::propertiesAuto()
{
    // SetTextBoxes is called so the field states match pcNoDeflection before the model is read;
    // that correction reads as Perp index 1.
    std::unique_ptr<SurveyDocument> d = CreateSurvey(psAutoMetric);
    d->PerpCorrection = pcNoDeflection;
    d->SetTextBoxes(pcNoDeflection, false, false);
    PropertiesAutoModel m = PropertiesAutoFor(*d);
    QCOMPARE(m.Perp, 1);
    QCOMPARE(m.Condition, 0);
    // Perp index 0 is applied as pcManual.
    m.Perp = 0;
    m.Condition = 1;
    m.ListCorrection = true;
    m.Accept();
    ApplyProperties(*d, m);
    QCOMPARE(d->PerpCorrection, pcManual);
    QCOMPARE(d->IsLoading, false);
    // Switching to typed corrections makes them editable; the list fields follow the flag.
    QVERIFY(d->IsEditable(SurveyDocument::FieldIndex(QStringLiteral("txtFdwCor1"))));
    QVERIFY(d->IsEditable(SurveyDocument::FieldIndex(QStringLiteral("txtTpcStbd2"))));
    QVERIFY(!d->IsEditable(SurveyDocument::FieldIndex(QStringLiteral("txtDispl1"))));
    // Reading the document back gives the values just applied, so reading and applying agree.
    PropertiesAutoModel deflect = PropertiesAutoFor(*d);
    QCOMPARE(deflect.Perp, 0);
    QCOMPARE(deflect.Condition, 1);
    QCOMPARE(deflect.ListCorrection, true);
}

void TestSurveyDialogs::newSurveysPrepared()
{
    // Units 1 accepted gives an imperial manual survey with inches for M.C.T.
    NewManualModel nm;
    nm.Units = 1;
    nm.Accept();
    const auto manual = CreateNewManualSurvey(nm);
    QCOMPARE(manual->MState, psManualImperial);
    QCOMPARE(manual->MctType, mtInches);
    // A manual survey has no ship file; it gets the literal "None" as its path, a ten-row ballast
    // grid filled by hand, and an editable displacement field.
    QCOMPARE(manual->PathToDB, QStringLiteral("None"));
    QCOMPARE(manual->Ballast().RowCount(), 10);
    QVERIFY(manual->BallastGridIsManual());
    QVERIFY(manual->IsEditable(SurveyDocument::FieldIndex(QStringLiteral("txtDispl1"))));
    QCOMPARE(manual->Caption(SurveyDocument::FieldIndex(QStringLiteral("txtLBP"))), QStringLiteral("L.B.P. [ft]"));

    NewAutoModel na(Data());
    na.SetUnits(1);
    QVERIFY(na.Accept());
    int dirty = 0;
    // The callback installs a SetDirty hook on the new document that counts each SetDirty(true)
    // call.
    const auto automatic = CreateNewAutoSurvey(na, Data(), [&](SurveyDocument &d) {
        d.SetDirty = [&](bool on) { dirty += on ? 1 : 0; };
    });
    QCOMPARE(automatic->MState, psAutoImperial);
    QCOMPARE(automatic->txtShipName, QStringLiteral("Imperial Trader"));
    // The automatic survey gets a two-row ballast grid that is not filled by hand, with the ship
    // name taken from the file name without .xml.
    QCOMPARE(automatic->Ballast().RowCount(), 2);
    QVERIFY(!automatic->BallastGridIsManual());
    QCOMPARE(automatic->Caption(SurveyDocument::FieldIndex(QStringLiteral("txtLcf1"))), QStringLiteral("LCF from Amidships [ft]"));
    // With the default Perp, typed draft corrections are not editable, in contrast to pcManual in
    // propertiesAuto.
    QVERIFY(!automatic->IsEditable(SurveyDocument::FieldIndex(QStringLiteral("txtFdwCor1"))));
    QCOMPARE(dirty, 0); // a new survey is not calculated until its first input changes

    // A ship file that went missing after the list was made cannot be surveyed.
    QVERIFY(QFile::remove(Data() + QStringLiteral("/Imperial Trader.xml")));
    // na still holds its earlier selection; creating a survey from the deleted file throws
    // AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, CreateNewAutoSurvey(na, Data()));
}

// Runs the test cases with a non-GUI application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSurveyDialogs)
#include "tst_surveydialogs.moc"
