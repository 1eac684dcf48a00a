#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cmath>

// Third-party samples: the build's neighbour folder, or SUITE_SHARED_DATA_DIR from the
// environment when the tree is checked out elsewhere.
inline QString SharedDataDir()
{
    const QByteArray env = qgetenv("SUITE_SHARED_DATA_DIR");
    return env.isEmpty() ? QStringLiteral(SUITE_SHARED_DATA_DIR) : QString::fromLocal8Bit(env);
}

inline QString WayloftFixture(const QString &name)
{
    return QDir(QStringLiteral(SUITE_TEST_DATA_DIR "/wayloft")).filePath(name);
}

#define QCOMPARE_NEAR(actual, expected, tol)                                                          \
    do {                                                                                              \
        const double a_ = (actual), e_ = (expected);                                                  \
        if (!(std::fabs(a_ - e_) <= (tol)))                                                           \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (tolerance %4)")                    \
                                 .arg(QLatin1String(#actual)).arg(a_, 0, 'g', 12).arg(e_, 0, 'g', 12) \
                                 .arg(tol)));                                                         \
    } while (0)
