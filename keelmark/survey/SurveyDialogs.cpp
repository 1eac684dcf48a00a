/*
 * Turns the choice indices of the new-survey and properties dialogs into survey settings and back
 * again. It also sorts and imports ship files for the automatic dialog, and builds new surveys in
 * a fixed order. Properties models are filled from a survey, then Init turns the settings into
 * indices. Accept maps them back, and ApplyProperties writes them to the survey.
 */
#include "SurveyDialogs.h"

#include "ShipManager.h"
#include "SurveyFile.h"

#include <QFileInfo>

TPerpCorrection PerpCorrectionFromIndex(int i)
{
    // Index 1 is no deflection; index 0 is manual, and any other value, negative included, gives
    // hull deflection. PropertiesAutoModel::Init is the inverse.
    switch (i) {
    case 0: return pcManual;
    case 1: return pcNoDeflection;
    default: return pcDeflection;
    }
}

void NewManualModel::Accept()
{
    // Units 0 is metric; any other value is imperial, where MctTypeFromChoice gives inches
    // regardless of Mct.
    const bool metric = Units == 0;
    ProgramState = metric ? psManualMetric : psManualImperial;
    ShipShape = ShipShapeFromIndex(HullShape);
    LcfType = LcfTypeFromIndex(LcfOrigin);
    MctType = MctTypeFromChoice(metric, Mct);
    IsLoading = LoadingFromIndex(Condition);
    IsListCorrection = ListCorrection;
}

NewAutoModel::NewAutoModel(QString dataFolder) : m_dataFolder(std::move(dataFolder))
{
    const TShipListsByUnits lists = ListShipFilesByUnits(m_dataFolder);
    m_metric = lists.Metric;
    m_imperial = lists.Imperial;
    Refill();
}

void NewAutoModel::Refill()
{
    // Every refill resets the selection to the first ship of the shown list, or -1 when it is
    // empty.
    Selected = Ships().isEmpty() ? -1 : 0;
}

void NewAutoModel::SetUnits(int units)
{
    Units = units;
    Refill();
}

NewAutoModel::AddResult NewAutoModel::Add(const QString &sourcePath, QString *message)
{
    const std::optional<long long> mct = ReadShipMctType(sourcePath);
    // The M.C.T. type in the file serves as both the ship test and the unit sort; a missing or
    // out-of-range value returns before any refill.
    if (!mct || *mct < mtSantimeters || *mct > mtFeet)
        return AddResult::NotAShip; // neither imported nor reported
    AddResult result = AddResult::Imported;
    if (CopyShipFile(sourcePath, m_dataFolder)) {
        const QString name = QFileInfo(sourcePath).fileName();
        (IsMetricMctType(*mct) ? m_metric : m_imperial).append(name);
    } else {
        result = AddResult::CopyFailed;
        if (message)
            *message = QStringLiteral("Unable to copy the file: ") + sourcePath;
    }
    // After a copy, failed or not, the selection returns to the first ship.
    Refill();
    return result;
}

bool NewAutoModel::Accept(QString *message)
{
    // The range is checked against the list of the current units, so switching to an empty list
    // blocks OK.
    if (Selected < 0 || Selected >= Ships().size()) {
        if (message)
            *message = SelectVesselMessage();
        return false;
    }
    ProgramState = Units == 1 ? psAutoImperial : psAutoMetric;
    IsLoading = LoadingFromIndex(Condition);
    IsListCorrection = ListCorrection;
    PerpCorrection = PerpCorrectionFromIndex(Perp);
    // The path is the data folder with a separator followed by the chosen file name.
    PathToDB = WithTrailingSeparator(m_dataFolder) + Ships()[Selected];
    return true;
}

void PropertiesManualModel::Init()
{
    Condition = IsLoading ? 0 : 1;
    ListCorrection = IsListCorrection;
    HullShape = ShipShape == ssBoxShape ? 1 : 0;
    LcfOrigin = LcfType == ltFromMidships ? 1 : 0;
    // For imperial surveys Mct keeps its previous value; any metric type other than centimetres
    // shows index 1.
    if (IsMetric)
        Mct = MctType != mtSantimeters ? 1 : 0;
}

void PropertiesManualModel::Accept()
{
    IsLoading = LoadingFromIndex(Condition);
    IsListCorrection = ListCorrection;
    ShipShape = ShipShapeFromIndex(HullShape);
    LcfType = LcfTypeFromIndex(LcfOrigin);
    MctType = MctTypeFromChoice(IsMetric, Mct);
}

void PropertiesAutoModel::Init()
{
    Condition = IsLoading ? 0 : 1;
    ListCorrection = IsListCorrection;
    Perp = PerpCorrection == pcManual ? 0 : PerpCorrection == pcNoDeflection ? 1 : 2;
}

void PropertiesAutoModel::Accept()
{
    IsLoading = LoadingFromIndex(Condition);
    IsListCorrection = ListCorrection;
    PerpCorrection = PerpCorrectionFromIndex(Perp);
}

std::unique_ptr<SurveyDocument> CreateNewManualSurvey(const NewManualModel &dialog,
                                                      const std::function<void(SurveyDocument &)> &connect)
{
    std::unique_ptr<SurveyDocument> d = CreateSurvey(dialog.ProgramState);
    // The connect callback runs before any settings, so whatever it attaches sees every setup
    // step.
    if (connect)
        connect(*d);
    d->ShipShape = dialog.ShipShape;
    d->LcfType = dialog.LcfType;
    d->MctType = dialog.MctType;
    d->IsLoading = dialog.IsLoading;
    d->IsListCorrection = dialog.IsListCorrection;
    // A manual survey always has manual perpendicular corrections, the path "None" and a table
    // density of 1.025.
    d->PerpCorrection = pcManual;
    d->PathToDB = QStringLiteral("None");
    d->TableDensity = 1.025;
    d->SetupGrid(true);
    d->SetTextBoxes(pcManual, true, d->IsListCorrection);
    d->InitNew();
    d->SetupUI(dialog.ProgramState == psManualMetric, d->LcfType);
    return d;
}

std::unique_ptr<SurveyDocument> CreateNewAutoSurvey(const NewAutoModel &dialog, const QString &dataFolder,
                                                    const std::function<void(SurveyDocument &)> &connect)
{
    std::unique_ptr<SurveyDocument> d = CreateSurvey(dialog.ProgramState);
    if (connect)
        connect(*d);
    d->DataFolder = WithTrailingSeparator(dataFolder);
    d->IsLoading = dialog.IsLoading;
    d->IsListCorrection = dialog.IsListCorrection;
    d->PathToDB = dialog.PathToDB;
    d->PerpCorrection = dialog.PerpCorrection;
    d->SetupGrid(false);
    d->SetTextBoxes(d->PerpCorrection, false, d->IsListCorrection);
    // If the ship file cannot be read, InitNew throws after connect has run, and the unique_ptr
    // destroys the document.
    d->InitNew();
    // The ship's own L.C.F. origin, read by InitNew.
    d->SetupUI(dialog.ProgramState == psAutoMetric, d->LcfType);
    return d;
}

PropertiesManualModel PropertiesManualFor(const SurveyDocument &survey)
{
    PropertiesManualModel m;
    // Any state other than psManualMetric is shown as imperial.
    m.IsMetric = survey.MState == psManualMetric;
    m.IsLoading = survey.IsLoading;
    m.IsListCorrection = survey.IsListCorrection;
    m.ShipShape = survey.ShipShape;
    m.LcfType = survey.LcfType;
    m.MctType = survey.MctType;
    m.Init();
    return m;
}

PropertiesAutoModel PropertiesAutoFor(const SurveyDocument &survey)
{
    PropertiesAutoModel m;
    m.IsLoading = survey.IsLoading;
    m.IsListCorrection = survey.IsListCorrection;
    m.PerpCorrection = survey.PerpCorrection;
    m.Init();
    return m;
}

void ApplyProperties(SurveyDocument &survey, const PropertiesManualModel &dialog)
{
    survey.IsLoading = dialog.IsLoading;
    survey.IsListCorrection = dialog.IsListCorrection;
    survey.ShipShape = dialog.ShipShape;
    survey.LcfType = dialog.LcfType;
    survey.MctType = dialog.MctType;
    // SetupUI receives the new L.C.F. origin before the text boxes are set again.
    survey.SetupUI(dialog.IsMetric, survey.LcfType);
    survey.SetTextBoxes(pcManual, true, survey.IsListCorrection);
}

void ApplyProperties(SurveyDocument &survey, const PropertiesAutoModel &dialog)
{
    survey.IsLoading = dialog.IsLoading;
    survey.IsListCorrection = dialog.IsListCorrection;
    survey.PerpCorrection = dialog.PerpCorrection;
    // An automatic survey keeps its ship's L.C.F. origin, so only the text boxes are redone.
    survey.SetTextBoxes(survey.PerpCorrection, false, survey.IsListCorrection);
}
