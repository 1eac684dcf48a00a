#pragma once

#include <QString>

// What every program and companion does first, before anything is written:
// - a write past the file-size limit fails with EFBIG and is reported like any failed write,
//   instead of SIGXFSZ ending the process without a word;
// - temporary files and folders left by a run of the suite that was killed are removed.
void StartSuiteProcess();

// The template for QTemporaryDir and QTemporaryFile in the suite: in QDir::tempPath(), named
// "orvanto-<pid>-XXXXXX", so that a later start can tell what a dead run left behind.
QString SuiteTempTemplate();

// Removes, from `folder`, the files and folders named as SuiteTempTemplate names them that
// are older than `minimumAgeSeconds`, owned by this user, and whose process no longer runs.
// Anything else is left alone. Returns how many were removed.
int RemoveStaleSuiteTemp(const QString &folder, qint64 minimumAgeSeconds);
