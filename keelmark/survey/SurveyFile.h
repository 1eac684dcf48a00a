#pragma once

#include "UnitBase.h"

#include <QString>

#include <functional>
#include <memory>

// The file-name part of a path written with either separator ("C:\Ships\A.xml" -> "A.xml").
QString FileNamePart(const QString &path);

// A folder path with a trailing separator, as the folder prefixes are kept; empty stays empty.
QString WithTrailingSeparator(const QString &folder);

class XmlDocument;

// Steps 4 to 6 of Keelmark's Open on a loaded file: the survey kind (1 to 4) or 0 when the
// file is not a Keelmark document of a known kind. An automatic survey whose ship file is
// not in `dataFolder` throws AppError "Unable to open the file: " and the ship file's path;
// that check comes first, as Keelmark makes it.
int KeelmarkKindOfFile(const XmlDocument &document, const QString &dataFolder);

// Fills a survey created for the file's kind and prepares it as Keelmark's Open does:
// OpenVoyage, SetupGrid, SetTextBoxes, InitOpen, SetupUI. No calculation. Throws AppError.
void PrepareOpenedSurvey(SurveyDocument &survey, const QString &path);
// The same from the file already read into `document`; `path` names it in messages.
void PrepareOpenedSurvey(SurveyDocument &survey, const XmlDocument &document, const QString &path);

// Keelmark's Open of a chosen file, up to a prepared and calculated survey: header checks,
// the ship file in `dataFolder` for an automatic survey, the window class by "CalcMethod",
// OpenVoyage, SetupGrid, SetTextBoxes, InitOpen, SetupUI and CalculateAll.
// `connect` is called on the new document before it is filled, so that the owner's hooks
// (SetDirty, notices) are in place for its first calculation; the caller then clears the
// dirty flag. Throws AppError with the message Keelmark shows: "Unable to open the file: "
// and the ship file's path when an automatic survey's ship is missing, else the document's.
std::unique_ptr<SurveyDocument> OpenSurveyFile(const QString &path, const QString &dataFolder,
                                               const std::function<void(SurveyDocument &)> &connect = {});
