/*
 * Checks the coordinate text helpers with data-driven QtTest cases. It covers reading latitude and
 * longitude text into signed degrees, the lenient number reader, writing degrees back as edit and
 * display text, formatting single coordinate parts, per-field key filters and the waypoint
 * dialog's input checks. Each _data slot builds a table of named rows, and its paired slot fetches
 * one row and compares the helper's result with it, so a new case needs only a new row. The
 * editText check also reads each written text back, which ties the writer and the reader together.
 */
#include "AppError.h"
#include "UtilsWayloft.h"
#include "WayloftTestSupport.h"

#include <QtTest>

#include <limits>

// QTest runs the private slots in declaration order, and a slot with a _data twin runs once per
// row of that table.
class TestCoords : public QObject
{
    Q_OBJECT

private slots:
    void readLatitude_data();
    void readLatitude();
    void readLongitude_data();
    void readLongitude();
    void unreadableText_data();
    void unreadableText();
    void lenientNumbers_data();
    void lenientNumbers();
    void editText_data();
    void editText();
    void displayText_data();
    void displayText();
    void coordParts_data();
    void coordParts();
    void keyFilters();
    void validation_data();
    void validation();
};

void TestCoords::readLatitude_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("degrees");
    // Degrees and minutes are joined by the dash: 22 + 12.3/60 = 22.205.
    QTest::newRow("degrees minutes") << "22-12.3N" << 22.205;
    QTest::newRow("whole minutes") << "22-12N" << 22.2;
    QTest::newRow("degrees only") << "22N" << 22.0;
    QTest::newRow("lower case") << "22-12.3n" << 22.205;
    QTest::newRow("blanks around") << "  22 - 12.3 N  " << 22.205;
    QTest::newRow("words after letter") << "22-12.3N and some words" << 22.205;
    // With a dash first, the degrees part is empty and 22 is taken as minutes, giving 22/60
    // degrees.
    QTest::newRow("leading dash is separator") << "-22N" << 22.0 / 60;
    QTest::newRow("other letters ignored") << "22-12.3x" << 22.205;
    QTest::newRow("south") << "22-12.3s" << -22.205;
    // The sign comes from the letter, not from the degrees, so zero degrees still turns south:
    // 30/60 = 0.5 becomes -0.5.
    QTest::newRow("zero degrees south") << "0-30S" << -0.5;
    QTest::newRow("zero degrees north") << "0-30N" << 0.5;
    QTest::newRow("no letter is north") << "22-12.3" << 22.205;
    // A blank is not a separator, so the digits run together into 2212.3 and the reader returns
    // that as it is; the dialog check later rejects it as out of range.
    QTest::newRow("blank joins the numbers") << "22 12.3N" << 2212.3;
    // Minutes are not limited to below 60: 22 + 60/60 gives 23.
    QTest::newRow("sixty minutes") << "22-60.000N" << 23.0;
    // Empty text reads as zero rather than failing.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("ninety south") << "90S" << -90.0;
}

void TestCoords::readLatitude()
{
    QFETCH(QString, text);
    QFETCH(double, degrees);
    // The 1e-12 tolerance absorbs the rounding from dividing minutes by 60.
    QCOMPARE_NEAR(StrToLatitude(text), degrees, 1e-12);
}

void TestCoords::readLongitude_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("degrees");
    QTest::newRow("west") << "122-12.3w" << -122.205;
    QTest::newRow("east") << "122-12.3E" << 122.205;
    QTest::newRow("west whole") << "180W" << -180.0;
    // A latitude letter on a longitude does not change the sign, so the value stays positive.
    QTest::newRow("north letter is no hemisphere") << "10-30N" << 10.5;
}

void TestCoords::readLongitude()
{
    QFETCH(QString, text);
    QFETCH(double, degrees);
    QCOMPARE_NEAR(StrToLongitude(text), degrees, 1e-12);
}

void TestCoords::unreadableText_data()
{
    QTest::addColumn<QString>("text");
    // Each row is text that cannot be read as numbers, and the reader must throw AppError for it
    // instead of returning a partial value.
    QTest::newRow("second dash in minutes") << "22-12-30N";
    QTest::newRow("grouping mark in minutes") << "22-1,2N";
    QTest::newRow("grouping mark in lone degrees") << "2,2N";
    QTest::newRow("two points") << "22-1.2.3N";
}

void TestCoords::unreadableText()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(AppError, StrToLatitude(text));
}

void TestCoords::lenientNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // A minus sign may lead or trail, and brackets around a number also make it negative.
    QTest::newRow("leading minus") << "-22" << -22.0;
    QTest::newRow("trailing minus") << "22-" << -22.0;
    QTest::newRow("brackets") << "(22)" << -22.0;
    // Text with no digits, such as a lone sign or letters, reads as 0 instead of throwing.
    QTest::newRow("lone plus") << "+" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("trailing point") << "22." << 22.0;
    // A trailing percent sign, grouping commas and a dangling exponent are dropped, and the number
    // before them is kept.
    QTest::newRow("percent") << "12.5%" << 12.5;
    QTest::newRow("grouping") << "1,234.5" << 1234.5;
    QTest::newRow("dangling exponent") << "2.5E" << 2.5;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("two leading minus") << "--5" << -5.0;
    QTest::newRow("signed") << "+7" << 7.0;
}

void TestCoords::lenientNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE_NEAR(LenientStrToFloat(text), value, 1e-12);
}

void TestCoords::editText_data()
{
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    // Edit text is degrees, a dash, minutes with three decimals and a hemisphere letter; latitude
    // degrees take two digits and longitude degrees take three.
    QTest::newRow("north") << true << 22.205 << "22-12.300N";
    QTest::newRow("south") << true << -22.205 << "22-12.300S";
    QTest::newRow("padded") << true << 5.0 << "05-00.000N";
    QTest::newRow("zero latitude") << true << 0.0 << "00-00.000N";
    // Rounding happens on the shown minutes, so 59.9999994 minutes become 60.000 and carry into
    // the next degree.
    QTest::newRow("minutes carry into degrees") << true << 22.99999999 << "23-00.000N";
    // 59.9995 minutes round half up to 60.000 and carry, so 10 degrees become 11; the sign only
    // selects S.
    QTest::newRow("59.9995 minutes carry") << true << -(10 + 59.9995 / 60) << "11-00.000S";
    // 59.9994 rounds down to 59.999, so there is no carry.
    QTest::newRow("59.9994 minutes stay") << true << 10 + 59.9994 / 60 << "10-59.999N";
    // For longitude the carry may reach 180.
    QTest::newRow("carry to 180") << false << 179.9999999999 << "180-00.000E";
    QTest::newRow("carry to 180 west") << false << -179.9999999999 << "180-00.000W";
    QTest::newRow("west") << false << -122.205 << "122-12.300W";
    // Zero longitude is padded to three digits and takes E, just as zero latitude takes N.
    QTest::newRow("zero longitude") << false << 0.0 << "000-00.000E";
    QTest::newRow("small east") << false << 5.5 << "005-30.000E";
}

void TestCoords::editText()
{
    QFETCH(bool, latitude);
    QFETCH(double, degrees);
    QFETCH(QString, text);
    // Latitude rows go to the latitude writer and all other rows to the longitude writer.
    QCOMPARE(latitude ? LatitudeToStr(degrees) : LongitudeToStr(degrees), text);
    // What is written reads back to the same position, within the shown thousandth of a minute.
    const double back = latitude ? StrToLatitude(text) : StrToLongitude(text);
    // 0.0005/60 degrees is half of the last shown minute digit, which is the most that rounding
    // can move the value.
    QCOMPARE_NEAR(back, degrees, 0.0005 / 60 + 1e-12);
}

void TestCoords::displayText_data()
{
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    // Display text uses a degree sign and a minute mark and puts a blank before the letter;
    // padding and carrying work as in the edit text.
    QTest::newRow("north") << true << 22.205 << QString::fromUtf8("22° 12.300' N");
    QTest::newRow("south") << true << -0.5 << QString::fromUtf8("00° 30.000' S");
    QTest::newRow("west") << false << -122.205 << QString::fromUtf8("122° 12.300' W");
    QTest::newRow("zero latitude") << true << 0.0 << QString::fromUtf8("00° 00.000' N");
    QTest::newRow("zero longitude") << false << 0.0 << QString::fromUtf8("000° 00.000' E");
    QTest::newRow("carry to 180") << false << 179.9999999999 << QString::fromUtf8("180° 00.000' E");
    // Exactly 180 keeps its hemisphere: E for +180 and W for -180.
    QTest::newRow("180 east") << false << 180.0 << QString::fromUtf8("180° 00.000' E");
    QTest::newRow("180 west") << false << -180.0 << QString::fromUtf8("180° 00.000' W");
    QTest::newRow("59.9995 minutes carry") << true << 45 + 59.9995 / 60 << QString::fromUtf8("46° 00.000' N");
}

void TestCoords::displayText()
{
    QFETCH(bool, latitude);
    QFETCH(double, degrees);
    QFETCH(QString, text);
    QCOMPARE(latitude ? LatitudeDisplayText(degrees) : LongitudeDisplayText(degrees), text);
}

void TestCoords::coordParts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Kinds 1 and 2 pad whole values to two and three digits, and kind 3 writes minutes with three
    // decimals; any other kind, and NaN, give "0".
    QTest::newRow("two digits") << 1 << 5.0 << "05";
    QTest::newRow("three digits") << 2 << 5.0 << "005";
    // The padding is a minimum width, so wider values are not cut.
    QTest::newRow("wider than format") << 1 << 123.0 << "123";
    QTest::newRow("minutes") << 3 << 0.5 << "00.500";
    // Rounding is half up on the third decimal, so 12.0005 becomes 12.001.
    QTest::newRow("half up on the shown digits") << 3 << 12.0005 << "12.001";
    // The part formatter does not carry by itself: minutes that round up are shown as 60.000.
    QTest::newRow("rounds to sixty") << 3 << 59.9999994 << "60.000";
    QTest::newRow("just short of half") << 3 << 12.0004999 << "12.000";
    QTest::newRow("just past half") << 3 << 12.0005001 << "12.001";
    // Large values keep all their digits instead of switching to exponent form.
    QTest::newRow("whole beyond a million") << 2 << 12345678.0 << "12345678";
    QTest::newRow("minutes beyond a million") << 3 << 1234567.8915 << "1234567.892";
    QTest::newRow("unknown kind") << 4 << 1.0 << "0";
    QTest::newRow("not a number") << 3 << std::numeric_limits<double>::quiet_NaN() << "0";
}

void TestCoords::coordParts()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatCoordPart(kind, value), text);
}

void TestCoords::keyFilters()
{
    // Every character here is tried against every filter, including blank, plus and backspace.
    const QString all = QStringLiteral("0123456789-.NSnsEWewx +\b");
    const struct
    {
        KeyFilter filter;
        QString accepted;
    } cases[] = {
        {KeyFilter::Latitude, QStringLiteral("0123456789-.NSns\b")},
        {KeyFilter::Longitude, QStringLiteral("0123456789-.EWew\b")},
        {KeyFilter::WaypointNumber, QStringLiteral("0123456789\b")},
        {KeyFilter::WaypointName, QStringLiteral("0123456789\b")},
    };
    // A key must be accepted exactly when it is in the filter's list, so both an extra key and a
    // missing key fail; the failure message names the character.
    for (const auto &c : cases)
        for (const QChar ch : all)
            QVERIFY2(AcceptsKey(c.filter, ch) == c.accepted.contains(ch), qPrintable(QString(ch)));
}

void TestCoords::validation_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<int>("field"); // -1: accepted
    QTest::addColumn<QString>("message");

    // Dialog kinds and fields are stored as ints so the table can hold them, and the check slot
    // converts them back.
    const int newLib = int(WaypointDialog::NewLibWp), editLib = int(WaypointDialog::EditLibWp),
              newDir = int(WaypointDialog::NewRouteWpDir), editRoute = int(WaypointDialog::EditRouteWp);
    const int number = int(WaypointField::Number), name = int(WaypointField::Name),
              lat = int(WaypointField::Latitude), lon = int(WaypointField::Longitude);
    // The format messages use CR LF between lines and list the accepted forms for each axis.
    const QString latFormat = QStringLiteral("Invalid Format.\r\nAcceptable Formats:\r\n22-12.3N\r\n22-12N\r\n22N");
    const QString lonFormat =
        QStringLiteral("Invalid Format.\r\nAcceptable Formats:\r\n122-12.3W\r\n122-12W\r\n122W");

    // The checks run in a fixed order and report only the first failing field: number, name,
    // latitude required, longitude required, then latitude format and range, then longitude format
    // and range. A number of blanks only counts as missing.
    QTest::newRow("number first") << newLib << " " << "" << "" << "" << number << "Waypoint Number is required.";
    // Only the new library dialog asks for a number; the edit and route dialogs accept an empty
    // one.
    QTest::newRow("edit has no number") << editLib << "" << "A" << "1N" << "1E" << -1 << "";
    QTest::newRow("name") << newDir << "" << "  " << "1N" << "1E" << name << "Waypoint Name is required.";
    QTest::newRow("latitude required") << newLib << "1" << "A" << " " << "1E" << lat << "Latitude is required.";
    QTest::newRow("longitude required") << editLib << "" << "A" << "1N" << "" << lon << "Longitude is required.";
    // The route edit dialog reads empty coordinates as 0 instead of reporting them as required.
    QTest::newRow("route edit reads empty as 0") << editRoute << "" << "A" << "" << "" << -1 << "";
    QTest::newRow("latitude format") << newDir << "" << "A" << "22-12-30N" << "1E" << lat << latFormat;
    QTest::newRow("latitude format before longitude")
        << newDir << "" << "A" << "22-12-30N" << "1-2-3E" << lat << latFormat;
    // "22 12.3N" reads as 2212.3 degrees, so it passes the format check and fails the range check.
    QTest::newRow("joined numbers out of range") << newDir << "" << "A" << "22 12.3N" << "1E" << lat
                                                 << "Latitude must be from 0 to 90.";
    // 90-00.1N is 90 + 0.1/60 degrees, just over the limit.
    QTest::newRow("latitude over 90") << editRoute << "" << "A" << "90-00.1N" << "1E" << lat
                                      << "Latitude must be from 0 to 90.";
    // Exactly 90 and 180 are accepted in either hemisphere.
    QTest::newRow("90N") << newDir << "" << "A" << "90N" << "180E" << -1 << "";
    QTest::newRow("90S") << newDir << "" << "A" << "90S" << "180W" << -1 << "";
    QTest::newRow("longitude format") << editLib << "" << "A" << "1N" << "1-2-3E" << lon << lonFormat;
    QTest::newRow("longitude over 180") << newLib << "1" << "A" << "1N" << "180-00.1W" << lon
                                        << "Longitude must be from 0 to 180.";
}

void TestCoords::validation()
{
    QFETCH(int, dialog);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(int, field);
    QFETCH(QString, message);
    const auto error = HasInputErrors(WaypointDialog(dialog), {number, name, lat, lon, {}});
    // A negative field marks a row that must pass, and on failure the message shows the unexpected
    // error's text.
    if (field < 0) {
        QVERIFY2(!error, error ? qPrintable(error->message) : "");
        return;
    }
    QVERIFY(error.has_value());
    QCOMPARE(int(error->field), field);
    QCOMPARE(error->message, message);
}

QTEST_GUILESS_MAIN(TestCoords)
#include "tst_wayloft_coords.moc"
