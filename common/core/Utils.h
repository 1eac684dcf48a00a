#pragma once

#include <QStandardPaths>
#include <QString>

#include <cstddef>

// The version written into every document header and shown in the about box.
inline constexpr const char *SuiteVersion = "9.8.0.0";

// Opens a file, web address or "mailto:" address with the desktop's default handler.
// Throws AppError with the system's text when nothing could open it.
void ShellOpen(const QString &target);

// Path of a per-user folder (the documents folder by default), created when missing.
// Falls back to the per-user application-data folder. No trailing separator.
QString SpecialFolderPath(QStandardPaths::StandardLocation folderId = QStandardPaths::DocumentsLocation);

bool IsEmptyText(const QString &s);

// The zero test of every calculation of the suite: |x| < 1e-7.
bool IsZero(double x);

// A new GUID as 36 upper-case characters without braces; empty if none could be made.
QString NewGuidText();
// The same text written into `out` (at least 36 bytes, no terminator); returns its length.
std::size_t NewGuidTo(char *out);

// Applies the process-wide number conventions: "." as decimal separator whatever the
// user's regional settings. Call right after the application object exists.
void UseInvariantNumberFormat();
