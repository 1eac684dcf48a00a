/*
 * Saves a survey to XML and reads it back, and also opens a survey file from start to finish.
 * Layout turns the field table into rank-to-field maps: one for the 16 Voyage children and one per
 * survey for the 24 children of InitialSurvey and FinalSurvey. SaveVoyage writes those fields by
 * rank, puts the settings in the Voyage gaps, then writes one Ballast element per ballast row.
 * OpenVoyage reads the settings first and then each field by element name, turning every AppError
 * into one message naming the file. OpenSurveyFile parses once, checks the kind and ship file,
 * creates the matching survey, fills and prepares it, then calculates.
 */
#include "SurveyFile.h"

#include <AppError.h>
#include <DocumentLifecycle.h>
#include <Utils.h>
#include <Xml.h>

#include <QFileInfo>

#include <array>
#include <optional>

namespace {

const char *const RootName = "Keelmark";
// Voyage holds 8 field ranks (5 to 7 and 11 to 15) and 8 settings (0 to 4 and 8 to 10); each
// survey element holds 24 fields and no settings.
constexpr int VoyageChildCount = 16;
constexpr int SurveyChildCount = 24;

// Field indices by their rank in the file; -1 where a setting stands.
struct FileLayout
{
    std::array<int, VoyageChildCount> voyage;
    std::array<int, SurveyChildCount> survey[2];
};

const FileLayout &Layout()
{
    // Built once on the first call from each field's section and rank. Slots start at -1, so a
    // rank that no field claims is left to SaveVoyage's settings switch. A field's rank must be
    // below its section's child count, and its survey number 1 or 2 picks survey[0] or survey[1].
    static const FileLayout layout = [] {
        FileLayout l;
        l.voyage.fill(-1);
        l.survey[0].fill(-1);
        l.survey[1].fill(-1);
        const auto &fields = SurveyDocument::Fields();
        for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
            const SurveyFieldInfo &f = fields[static_cast<size_t>(i)];
            if (f.section == FileSection::Voyage)
                l.voyage[static_cast<size_t>(f.fileRank)] = i;
            else if (f.section == FileSection::Survey)
                l.survey[f.survey - 1][static_cast<size_t>(f.fileRank)] = i;
        }
        return l;
    }();
    return layout;
}

void AddField(XmlWriter &out, const SurveyDocument &doc, int field)
{
    const SurveyFieldInfo &f = SurveyDocument::Fields()[static_cast<size_t>(field)];
    if (f.kind == FieldKind::Number)
        out.NumberElement(f.fileElement, doc.Number(field));
    else
        out.TextElement(f.fileElement, doc.Text(field));
}

// Passes a found node through unchanged so a lookup can be wrapped inline, and turns a null node
// into an AppError, which OpenVoyage then replaces with its own message.
pugi::xml_node Required(pugi::xml_node node)
{
    if (!node)
        throw AppError(QStringLiteral("missing element"));
    return node;
}

// Stores through the table's member pointer. A number row carries only its number pointer and a
// text row only its text pointer, so the kind decides which is used; a missing node throws before
// anything is stored.
void ReadField(SurveyDocument &doc, pugi::xml_node node, int field)
{
    const SurveyFieldInfo &f = SurveyDocument::Fields()[static_cast<size_t>(field)];
    Required(node);
    if (f.kind == FieldKind::Number)
        doc.*f.number = NodeNumber(node);
    else
        doc.*f.text = NodeText(node);
}

} // namespace

QString FileNamePart(const QString &path)
{
    // Takes whichever separator comes last. With neither, both searches give -1 and mid(0) returns
    // the whole path, so "ships/B.xml" gives "B.xml" and "B.xml" stays "B.xml".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

void SurveyDocument::SaveVoyage(const QString &newFileName) const
{
    XmlWriter out;
    StartDocumentEnvelope(out, RootName, RootName, MState);

    const FileLayout &layout = Layout();
    out.Start("Voyage");
    for (int rank = 0; rank < VoyageChildCount; ++rank) {
        const int field = layout.voyage[static_cast<size_t>(rank)];
        if (field >= 0) {
            AddField(out, *this, field);
            continue;
        }
        // Rank 0 stores only the file name of PathToDB, which OpenVoyage joins to DataFolder
        // again. UseBallastTable is always written as true and is not read back by OpenVoyage.
        // Ranks 5 to 7 and 11 to 15 belong to fields, so the default branch is not reached with
        // the current table.
        switch (rank) {
        case 0: out.TextElement("DataBase", FileNamePart(PathToDB)); break;
        case 1: out.BooleanElement("UseBallastTable", true); break;
        case 2: out.BooleanElement("Loading", IsLoading); break;
        case 3: out.BooleanElement("ListCorrection", IsListCorrection); break;
        case 4: out.IntegerElement("PerpCorrection", PerpCorrection); break;
        case 8: out.IntegerElement("ShipShape", ShipShape); break;
        case 9: out.IntegerElement("MctType", MctType); break;
        case 10: out.IntegerElement("LcfType", LcfType); break;
        default: break;
        }
    }
    out.End();

    const char *const surveyNames[2] = {"InitialSurvey", "FinalSurvey"};
    for (int s = 0; s < 2; ++s) {
        out.Start(surveyNames[s]);
        // There is no -1 check because every rank 0 to 23 of each survey is taken by a field.
        for (const int field : layout.survey[s])
            AddField(out, *this, field);
        out.End();
    }

    // Empty optional values are written as 0, so after a reload they come back as 0 rather than
    // empty.
    for (const BallastRow &r : m_ballast.Rows()) {
        out.Start("Ballast");
        out.TextElement("Tank", r.Tank);
        out.NumberElement("Capacity", r.Capacity);
        out.NumberElement("Density", r.Density.value_or(0.0));
        out.NumberElement("Sounding", r.InitSounding);
        out.NumberElement("Volume", r.InitVolume.value_or(0.0));
        out.NumberElement("Sounding2", r.FinalSounding);
        out.NumberElement("Volume2", r.FinalVolume.value_or(0.0));
        out.End();
    }
    // Closes the element that StartDocumentEnvelope left open.
    out.End();
    SaveFileAtomic(newFileName, out.Finish());
}

void SurveyDocument::OpenVoyage(const QString &newFileName)
{
    // The optional lets the parsed document outlive the try block that loads it; a load failure
    // becomes a message naming the file.
    std::optional<XmlDocument> xml;
    try {
        xml = XmlDocument::LoadFile(newFileName);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("Unable to load the file: ") + newFileName);
    }
    OpenVoyage(*xml, newFileName);
}

void SurveyDocument::OpenVoyage(const XmlDocument &xml, const QString &newFileName)
{
    // This error is built up front and thrown for every failure, whether from the checks here or
    // from any AppError raised by the reads. The document is filled as reading goes on, so values
    // read before a failure stay set.
    const AppError failure(QStringLiteral("Unable to load the file: ") + newFileName);
    try {
        if (!xml.Root())
            throw failure;
        const pugi::xml_node top = xml.Node();
        auto first = [&](const char *name) { return Required(FindFirst(top, name)); };

        const qint64 state = NodeInteger(first("CalcMethod"));
        if (state < psManualMetric || state > psAutoImperial)
            throw failure;
        MState = static_cast<TProgramState>(state);
        // Only the stored file name is kept and joined to DataFolder: with DataFolder /data and a
        // stored C:\Ships\A.xml, PathToDB becomes /data/A.xml.
        PathToDB = WithTrailingSeparator(DataFolder) + FileNamePart(NodeText(first("DataBase")));
        IsLoading = NodeBoolean(first("Loading"));
        IsListCorrection = NodeBoolean(first("ListCorrection"));
        // An ordinal no enumerator has fails the load like any other bad value.
        const auto ordinal = [&](const char *name, int last) {
            const qint64 v = NodeInteger(first(name));
            if (v < 0 || v > last)
                throw failure;
            return static_cast<int>(v);
        };
        PerpCorrection = static_cast<TPerpCorrection>(ordinal("PerpCorrection", pcDeflection));
        ShipShape = static_cast<TShipShape>(ordinal("ShipShape", ssBoxShape));
        MctType = static_cast<TMctType>(ordinal("MctType", mtFeet));
        LcfType = static_cast<TLcfType>(ordinal("LcfType", ltFromMidships));
        const FileLayout &layout = Layout();
        // Setting slots (-1) were read above. Each field is found by element name through
        // FindFirst from the top node, not by its position, and each one must be present.
        for (const int field : layout.voyage)
            if (field >= 0)
                ReadField(*this, FindFirst(top, Fields()[static_cast<size_t>(field)].fileElement), field);

        const char *const surveyNames[2] = {"InitialSurvey", "FinalSurvey"};
        // A survey element that is absent leaves that survey's values as they were.
        for (int s = 0; s < 2; ++s) {
            // With more than one such element the last one's values remain.
            for (const pugi::xml_node survey : FindAll(top, surveyNames[s]))
                for (const int field : layout.survey[s])
                    ReadField(*this, ChildByName(survey, Fields()[static_cast<size_t>(field)].fileElement), field);
        }

        // Every Ballast element needs all seven children, and each row is appended after any rows
        // already in the table.
        for (const pugi::xml_node b : FindAll(top, "Ballast")) {
            BallastRow r;
            r.Tank = NodeText(Required(ChildByName(b, "Tank")));
            r.Capacity = NodeNumber(Required(ChildByName(b, "Capacity")));
            r.Density = NodeNumber(Required(ChildByName(b, "Density")));
            r.InitSounding = NodeNumber(Required(ChildByName(b, "Sounding")));
            r.InitVolume = NodeNumber(Required(ChildByName(b, "Volume")));
            r.FinalSounding = NodeNumber(Required(ChildByName(b, "Sounding2")));
            r.FinalVolume = NodeNumber(Required(ChildByName(b, "Volume2")));
            m_ballast.Append(std::move(r));
        }
        // The current row goes back to the first one, and totals are recomputed before the hook
        // hears of the change.
        m_ballast.SetCurrentRow(0);
        UpdateBallastTotals();
        if (OnBallastChanged)
            OnBallastChanged();
    } catch (const AppError &) {
        throw failure;
    }
}

int KeelmarkKindOfFile(const XmlDocument &document, const QString &dataFolder)
{
    const DocumentHeader header = ReadDocumentHeader(document);
    const int kind = header.CalcMethodIn(psManualMetric, psAutoImperial);
    // Only automatic kinds need the ship file, and this check runs before the root name is
    // compared, so its error can come first. For example, DataBase C:\Ships\A.xml with dataFolder
    // /data checks /data/A.xml.
    if (kind == psAutoMetric || kind == psAutoImperial) {
        const QString dataBase = NodeText(FindFirst(document.Node(), "DataBase"));
        const QString shipPath = WithTrailingSeparator(dataFolder) + FileNamePart(dataBase);
        if (!QFileInfo(shipPath).isFile())
            throw AppError(QStringLiteral("Unable to open the file: ") + shipPath);
    }
    // A header from another root gives 0 whatever its kind.
    return header.IsFrom(QString::fromLatin1(RootName)) ? kind : 0;
}

namespace {

// The steps after OpenVoyage.
void PrepareFilledSurvey(SurveyDocument &survey)
{
    const bool manual = IsManualState(survey.MState);
    survey.SetupGrid(manual);
    // A manual survey gets pcManual whatever PerpCorrection the file stored; an automatic survey
    // uses the stored choice.
    if (manual)
        survey.SetTextBoxes(pcManual, true, survey.IsListCorrection);
    else
        survey.SetTextBoxes(survey.PerpCorrection, false, survey.IsListCorrection);
    survey.InitOpen();
    survey.SetupUI(IsMetricState(survey.MState), survey.LcfType);
}

} // namespace

void PrepareOpenedSurvey(SurveyDocument &survey, const QString &path)
{
    survey.OpenVoyage(path);
    PrepareFilledSurvey(survey);
}

void PrepareOpenedSurvey(SurveyDocument &survey, const XmlDocument &document, const QString &path)
{
    survey.OpenVoyage(document, path);
    PrepareFilledSurvey(survey);
}

std::unique_ptr<SurveyDocument> OpenSurveyFile(const QString &path, const QString &dataFolder,
                                               const std::function<void(SurveyDocument &)> &connect)
{
    const AppError failure(QStringLiteral("Unable to open the file: ") + path);
    // Read once: the header's checks and the survey's values come from the same reading, and
    // a pipe, which can be read only once, opens like a file.
    std::optional<XmlDocument> xml;
    try {
        xml = XmlDocument::LoadFile(path);
    } catch (const AppError &) {
        throw failure;
    }
    if (!xml->Root())
        throw failure;
    const int kind = KeelmarkKindOfFile(*xml, dataFolder); // a missing ship names the ship file
    if (kind == 0)
        throw failure;

    try {
        // kind is nonzero here and is used directly as the program state.
        std::unique_ptr<SurveyDocument> doc = CreateSurvey(static_cast<TProgramState>(kind));
        // DataFolder must be set before PrepareOpenedSurvey, because OpenVoyage builds PathToDB
        // from it.
        doc->DataFolder = WithTrailingSeparator(dataFolder);
        if (connect)
            connect(*doc);
        PrepareOpenedSurvey(*doc, *xml, path);
        // The parsed document is released before the calculation; nothing after this point reads
        // it.
        xml.reset();
        doc->CalculateAll();
        return doc;
    } catch (const AppError &) {
        throw failure;
    }
}
