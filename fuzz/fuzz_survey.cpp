// A survey document (.kmf) opened as Keelmark opens it: read, written, read again; then
// calculated and every report value formatted.
#include "FuzzSupport.h"

#include <AppError.h>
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
// hold exactly what their files hold. Null when the file is refused.
std::unique_ptr<SurveyDocument> Open(const QString &path, QString *refusal = nullptr)
{
    try {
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
    } catch (const AppError &e) {
        if (refusal)
            *refusal = e.message();
        return nullptr;
    }
}

QByteArray Written(const SurveyDocument &doc, const QString &name)
{
    const QString path = FuzzFolder() + QLatin1Char('/') + name;
    try {
        doc.SaveVoyage(path);
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("survey: cannot save what was read: ") + e.message());
    }
    return ReadFuzzFile(path);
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
    const std::unique_ptr<SurveyDocument> first = Open(WriteFuzzFile(QStringLiteral("survey.kmf"), data, size));
    if (!first)
        return 0;
    const QByteArray written = Written(*first, QStringLiteral("written.kmf"));
    CheckXmlCharacters("survey", written);
    QString refusal;
    const std::unique_ptr<SurveyDocument> second = Open(FuzzFolder() + QStringLiteral("/written.kmf"), &refusal);
    if (!second)
        FuzzFail(QStringLiteral("survey: the file written from what was read is refused: ") + refusal);
    CheckSameWritten("survey", written, Written(*second, QStringLiteral("rewritten.kmf")));

    first->CalculateAll();
    for (const QString &name : SurveyDocument::ReportVariableNames()) {
        QString value;
        first->frxRepGetValue(name, value);
    }
    // A survey that opens prints numbers, never what a division by zero leaves.
    const std::vector<SurveyFieldInfo> &fields = SurveyDocument::Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].kind == FieldKind::Number && fields[i].reportName && std::isnan(first->Number(int(i))))
            FuzzFail(QStringLiteral("survey: %1 is not a number after the calculation").arg(QLatin1String(fields[i].name)));
    first->BallastDataSet();
    return 0;
}
