/*
 * Tests the ship list that TShipManagerModel keeps for a Data folder, and the free functions that
 * sort ship files by unit system from their MctType. Each test writes small XML files with
 * WriteFile, then builds a model over the folder. It acts on the model through Import,
 * DeleteSelected and Refresh, and checks both the model's list and the files on disk. Import
 * sources are written to a sibling "elsewhere" folder, so a copy into Data shows up as a new file
 * there.
 */
#include "ShipManager.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// On a failed open, QVERIFY returns only from this helper: the test is already marked failed, but
// the caller carries on without the file.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A minimal ship file with one options record. The MctType text goes in raw, so tests can plant an
// out-of-range number or something that is no number at all.
QByteArray ShipWithMct(const QByteArray &mct)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Data><Options><OptionsID>1</OptionsID>"
           "<TableDensity>1.025</TableDensity><ShipShape>0</ShipShape><MctType>" + mct +
           "</MctType><LcfType>0</LcfType></Options></Data>";
}

// An unreadable file gives empty bytes, which then fails any content comparison.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sorts a copy taken by value, so comparisons do not depend on the order in which the model lists
// files.
QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TestShipManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_data;
    QString m_outside;

private Q_SLOTS:
    void init()
    {
        // Checked first, because every path below is built on m_root.
        QVERIFY(m_root.isValid());
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.filePath("Data"));
        QDir().mkpath(m_root.filePath("elsewhere"));
        m_data = m_root.filePath("Data");
        m_outside = m_root.filePath("elsewhere");
    }

    // With no files, ItemIndex is -1 and SelectedPath is empty. DeleteSelected with that selection
    // must leave everything as it was.
    void emptyFolder()
    {
        TShipManagerModel m(m_data);
        QVERIFY(m.Ships().isEmpty());
        QCOMPARE(m.ItemIndex, -1);
        QVERIFY(m.SelectedPath().isEmpty());
        m.DeleteSelected(); // nothing selected: nothing happens
        QVERIFY(m.Ships().isEmpty());
    }

    // Only "*.xml" files directly in the folder are ships; the first one is selected.
    void listsShipFiles()
    {
        WriteFile(m_data + "/Alpha.xml", ShipWithMct("0"));
        // The name ends in .txt, so matching on .xml looks at the suffix, not at a substring of
        // the name.
        WriteFile(m_data + "/Beta.XML.txt", "x");
        WriteFile(m_data + "/notes.txt", "x");
        QDir(m_data).mkpath("Folder.xml");
        QDir(m_data).mkpath("sub");
        WriteFile(m_data + "/sub/Deep.xml", ShipWithMct("0"));
        // Gamma.xml is listed although its content is no ship: the listing goes by name, not
        // content.
        WriteFile(m_data + "/Gamma.xml", "not a ship at all");
        TShipManagerModel m(m_data);
        QCOMPARE(Sorted(m.Ships()), (QStringList{"Alpha.xml", "Gamma.xml"}));
        QCOMPARE(m.ItemIndex, 0);
        QCOMPARE(m.SelectedPath(), QDir(m_data).filePath(m.Ships().first()));
    }

    // Accepted rows carry MctType 1, 3, or 2 in the survey document. The value 4, the value -1, a
    // word, and a file with no MctType all give UnknownFormat. The root element plays no part.
    void import_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("imported");
        QTest::newRow("metric ship") << ShipWithMct("1") << true;
        QTest::newRow("imperial ship, feet") << ShipWithMct("3") << true;
        // The unit check alone decides: a survey document passes it.
        QTest::newRow("survey document")
            << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents></Header>"
                          "<Voyage><ShipShape>0</ShipShape><MctType>2</MctType></Voyage></Keelmark>")
            << true;
        QTest::newRow("no MctType") << QByteArray("<Library><Waypoint/></Library>") << false;
        QTest::newRow("MctType 4") << ShipWithMct("4") << false;
        QTest::newRow("MctType -1") << ShipWithMct("-1") << false;
        QTest::newRow("MctType not a number") << ShipWithMct("metres") << false;
    }
    // Existing.xml is written first. In the accepted case the new file must appear beside it; in
    // the refused case the list must stay as it was. message starts as "unchanged", so the isEmpty
    // check proves Import clears it on success rather than leaving it alone.
    void import()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, imported);
        WriteFile(m_data + "/Existing.xml", ShipWithMct("0"));
        const QString source = m_outside + "/New Ship.xml";
        WriteFile(source, content);
        TShipManagerModel m(m_data);
        QString message = "unchanged";
        const auto result = m.Import(source, &message);
        if (imported) {
            QCOMPARE(result, TShipManagerModel::TImportResult::Imported);
            QCOMPARE(m.Ships(), (QStringList{"Existing.xml", "New Ship.xml"}));
            // The imported file must be a byte-for-byte copy of the source.
            QCOMPARE(ReadAll(m_data + "/New Ship.xml"), content);
            QVERIFY(message.isEmpty());
        } else {
            QCOMPARE(result, TShipManagerModel::TImportResult::UnknownFormat);
            QCOMPARE(message, "Unknown file format: " + source);
            QCOMPARE(m.Ships(), QStringList{"Existing.xml"});
            QVERIFY(!QFile::exists(m_data + "/New Ship.xml"));
        }
    }

    // Unparsable XML does not give an UnknownFormat result. It throws an AppError naming the
    // source, and nothing is copied into Data.
    void importNotXml()
    {
        const QString source = m_outside + "/broken.xml";
        WriteFile(source, "<Data><Options>");
        TShipManagerModel m(m_data);
        try {
            m.Import(source);
            QFAIL("import of a broken file did not fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), "Unable to load the file: " + source);
        }
        QVERIFY(m.Ships().isEmpty());
        QVERIFY(!QFile::exists(m_data + "/broken.xml"));
    }

    // A file of the same name is never replaced by an import.
    void importExistingName()
    {
        // The copy in Data keeps MctType 0 although the source has 2. Import returns CopyFailed
        // with a message naming the source, not the target.
        WriteFile(m_data + "/Same.xml", ShipWithMct("0"));
        const QString source = m_outside + "/Same.xml";
        WriteFile(source, ShipWithMct("2"));
        TShipManagerModel m(m_data);
        QString message;
        QCOMPARE(m.Import(source, &message), TShipManagerModel::TImportResult::CopyFailed);
        QCOMPARE(message, "Unable to copy the file: " + source);
        QCOMPARE(ReadAll(m_data + "/Same.xml"), ShipWithMct("0"));
        QCOMPARE(m.Ships(), QStringList{"Same.xml"});
    }

    // Deleting the only ship drops the selection to -1. Import then adds the new file to the list,
    // and Refresh reads the folder again to confirm the list matches the disk.
    void deleteThenImport()
    {
        WriteFile(m_data + "/Old.xml", ShipWithMct("0"));
        TShipManagerModel m(m_data);
        QCOMPARE(TShipManagerModel::DeleteQuestion(), QStringLiteral("Delete selected ship?"));
        QCOMPARE(m.SelectedShip(), QStringLiteral("Old.xml"));
        m.DeleteSelected();
        QVERIFY(!QFile::exists(m_data + "/Old.xml"));
        QVERIFY(m.Ships().isEmpty());
        QCOMPARE(m.ItemIndex, -1);
        WriteFile(m_outside + "/Other.xml", ShipWithMct("1"));
        m.Import(m_outside + "/Other.xml");
        QCOMPARE(m.Ships(), QStringList{"Other.xml"});
        m.Refresh();
        QCOMPARE(m.Ships(), QStringList{"Other.xml"});
    }

    // The lists of the new automatic survey dialog.
    void listsByUnits()
    {
        // MctType 0 and 1 are listed as Metric; 2, 3 and also 7 as Imperial, although Import
        // refuses 4. A file with no MctType, broken XML, or a non-numeric MctType is in neither
        // list.
        WriteFile(m_data + "/Cm.xml", ShipWithMct("0"));
        WriteFile(m_data + "/M.xml", ShipWithMct("1"));
        WriteFile(m_data + "/In.xml", ShipWithMct("2"));
        WriteFile(m_data + "/Ft.xml", ShipWithMct("3"));
        WriteFile(m_data + "/Odd.xml", ShipWithMct("7"));
        WriteFile(m_data + "/NoUnits.xml", "<Data><Particulars/></Data>");
        WriteFile(m_data + "/Broken.xml", "<Data>");
        WriteFile(m_data + "/BadUnits.xml", ShipWithMct("x"));
        const TShipListsByUnits lists = ListShipFilesByUnits(m_data);
        QCOMPARE(Sorted(lists.Metric), (QStringList{"Cm.xml", "M.xml"}));
        QCOMPARE(Sorted(lists.Imperial), (QStringList{"Ft.xml", "In.xml", "Odd.xml"}));
        // ReadShipMctType gives an empty optional when the element is missing, and the number when
        // it is present.
        QCOMPARE(ReadShipMctType(m_data + "/NoUnits.xml"), std::optional<long long>());
        QCOMPARE(ReadShipMctType(m_data + "/In.xml"), std::optional<long long>(2));
    }
};

QTEST_GUILESS_MAIN(TestShipManager)
#include "tst_shipmanager.moc"
