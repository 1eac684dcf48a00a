// A survey document (.kmf) opened as Keelmark opens it: written, read again; then calculated
// and every report value formatted.
#include "FuzzSupport.h"

#include <SurveyFile.h>
#include <Xml.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>

namespace {

QString DataFolder()
{
    return FuzzFolder() + QStringLiteral("/Data/");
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
    QDir().mkpath(DataFolder());
    const QDir ships(QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark"));
    for (const QString &name : ships.entryList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(ships.filePath(name), DataFolder() + name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
        if (fields[i].kind == FieldKind::Number && fields[i].reportName && std::isnan(survey->Number(int(i))))
            FuzzFail(QStringLiteral("survey: %1 is not a number after the calculation").arg(QLatin1String(fields[i].name)));
    return 0;
}
