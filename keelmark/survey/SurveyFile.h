#pragma once

#include "UnitBase.h"

#include <QString>

#include <functional>
#include <memory>

// The file-name part of a path written with either separator ("C:\Ships\A.xml" -> "A.xml").
QString FileNamePart(const QString &path);

// A folder path with exactly one trailing separator, as the folder prefixes are kept.
QString WithTrailingSeparator(const QString &folder);

// Keelmark's Open of a chosen file, up to a prepared and calculated survey: header checks,
// the ship file in `dataFolder` for an automatic survey, the window class by "CalcMethod",
// OpenVoyage, SetupGrid, SetTextBoxes, InitOpen, SetupUI and CalculateAll.
// `connect` is called on the new document before it is filled, so that the owner's hooks
// (SetDirty, notices) are in place for its first calculation; the caller then clears the
// dirty flag. Throws AppError with the message Keelmark shows: "Unable to open the file: "
// and the ship file's path when an automatic survey's ship is missing, else the document's.
std::unique_ptr<SurveyDocument> OpenSurveyFile(const QString &path, const QString &dataFolder,
                                               const std::function<void(SurveyDocument &)> &connect = {});
