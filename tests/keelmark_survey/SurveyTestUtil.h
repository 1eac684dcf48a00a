/*
 * Helpers shared by the survey tests: fixture paths under SUITE_TEST_DATA_DIR, whole-file reading
 * and writing, and QFUZZY for comparing doubles within an absolute tolerance.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <cmath>

inline QString KeelmarkFixture(const QString &name)
{
    return QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/") + name;
}

inline QString KeelmarkFixtureDir()
{
    return QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/");
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    /* A file that cannot be opened reads as empty bytes. */
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    /* True only if the file opened and took every byte; an existing file is truncated first. */
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/* On failure, prints the expression as written with both values to 12 significant digits.
   do/while(false) keeps the macro a single statement after an unbraced if. */
#define QFUZZY(actual, expected, tol)                                                                      \
    do {                                                                                                   \
        const double a_ = (actual), e_ = (expected);                                                       \
        QVERIFY2(std::fabs(a_ - e_) <= (tol),                                                              \
                 qPrintable(QStringLiteral("%1 = %2, expected %3").arg(#actual).arg(a_, 0, 'g', 12).arg(e_, 0, 'g', 12))); \
    } while (false)
