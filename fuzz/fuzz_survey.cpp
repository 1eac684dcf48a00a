// A survey document (.kmf) opened as Keelmark opens it: written, read again; then calculated
// and every report value formatted. An automatic survey finds its ship among the test data's
// ships, or, when the input goes on after a line "<!--ship-->", in the rest of the input, so
// that the ship's values are fuzzed along with the survey's.
#include "FuzzSupport.h"

#include <SurveyFile.h>
#include <Xml.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>

namespace {

const char ShipMarker[] = "\n<!--ship-->\n";

QString StandardDataFolder()
{
    return FuzzFolder() + QStringLiteral("/Data/");
}

QString OwnDataFolder()
{
    return FuzzFolder() + QStringLiteral("/OwnData/");
}

// Where this input's surveys look for their ship.
QString g_dataFolder;

QString DataFolder()
{
    return g_dataFolder;
}

// Splits off the input's own ship and puts it where its survey looks; returns the survey's size.
size_t PlaceOwnShip(const uint8_t *data, size_t size)
{
    g_dataFolder = StandardDataFolder();
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf(ShipMarker);
    if (cut < 0)
        return size;
    QDir(OwnDataFolder()).removeRecursively();
    QDir().mkpath(OwnDataFolder());
    g_dataFolder = OwnDataFolder();
    try {
        const XmlDocument xml = XmlDocument::LoadBytes(input.left(cut));
        const QString name = FileNamePart(NodeText(FindFirst(xml.Node(), "DataBase")));
        // A name no file can have simply leaves the survey without its ship.
        QFile ship(OwnDataFolder() + name);
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
            && ship.open(QIODevice::WriteOnly))
            ship.write(input.mid(cut + qsizetype(sizeof ShipMarker) - 1));
    } catch (const AppError &) {
    }
    return size_t(cut);
}

// Keelmark's Open up to the prepared survey, without the calculation, so that both reads
// hold exactly what their files hold.
std::unique_ptr<SurveyDocument> Open(const QString &path)
{
    const XmlDocument xml = XmlDocument::LoadFile(path);
    if (!xml.Root())
        throw AppError(QStringLiteral("no root element"));
    const int kind = KeelmarkKindOfFile(xml, DataFolder());
    if (kind == 0)
        throw AppError(QStringLiteral("not a survey"));
    std::unique_ptr<SurveyDocument> doc = CreateSurvey(static_cast<TProgramState>(kind));
    doc->DataFolder = DataFolder();
    PrepareOpenedSurvey(*doc, path);
    return doc;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(false);
    // Automatic surveys need their ship in the Data folder: the ships of the test data.
    QDir().mkpath(StandardDataFolder());
    const QDir ships(QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark"));
    for (const QString &name : ships.entryList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(ships.filePath(name), StandardDataFolder() + name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size = PlaceOwnShip(data, size);
    const auto survey = ReadWriteRead(
        "survey", QStringLiteral("survey.kmf"), data, size, Open,
        [](const SurveyDocument &d) {
            return SavedBytes(QStringLiteral("saved.kmf"), [&d](const QString &path) { d.SaveVoyage(path); });
        });
    if (!survey)
        return 0;

    survey->CalculateAll();
    for (const QString &name : SurveyDocument::ReportVariableNames()) {
        QString value;
        survey->frxRepGetValue(name, value);
    }
    survey->BallastDataSet();
    // A survey that opens prints numbers, never what a division by zero leaves.
    const std::vector<SurveyFieldInfo> &fields = SurveyDocument::Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].kind == FieldKind::Number && fields[i].reportName && !std::isfinite(survey->Number(int(i))))
            FuzzFail(QStringLiteral("survey: %1 is %2 after the calculation")
                         .arg(QLatin1String(fields[i].name)).arg(survey->Number(int(i))));
    return 0;
}
