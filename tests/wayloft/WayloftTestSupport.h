/*
 * Test helpers for the route tools. They resolve the sample and fixture folders from build-time
 * macros, and the shared folder can be overridden from the environment. They also provide a
 * tolerance comparison that prints both values, and a builder for one positioned route waypoint.
 */
#pragma once

#include "RoutePlan.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cmath>

// Third-party samples: the build's neighbour folder, or SUITE_SHARED_DATA_DIR from the
// environment when the tree is checked out elsewhere.
inline QString SharedDataDir()
{
    // qgetenv gives an empty array both when the variable is unset and when it is set to nothing,
    // so either case falls back to the compiled-in folder.
    const QByteArray env = qgetenv("SUITE_SHARED_DATA_DIR");
    return env.isEmpty() ? QStringLiteral(SUITE_SHARED_DATA_DIR) : QString::fromLocal8Bit(env);
}

inline QString WayloftFixture(const QString &name)
{
    // SUITE_TEST_DATA_DIR is pasted next to a literal, so it must be defined as a quoted string;
    // the name is joined without checking that the file exists.
    return QDir(QStringLiteral(SUITE_TEST_DATA_DIR "/wayloft")).filePath(name);
}

// The test is !(difference <= tol), so a NaN on either side fails instead of passing. QFAIL
// returns from the calling test function, so its later checks do not run.
#define QCOMPARE_NEAR(actual, expected, tol)                                                          \
    do {                                                                                              \
        const double a_ = (actual), e_ = (expected);                                                  \
        if (!(std::fabs(a_ - e_) <= (tol)))                                                           \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (tolerance %4)")                    \
                                 .arg(QLatin1String(#actual)).arg(a_, 0, 'g', 12).arg(e_, 0, 'g', 12) \
                                 .arg(tol)));                                                         \
    } while (0)

// A route waypoint at its place in the route.
inline RouteWaypoint TestWaypoint(qint64 ord, const QString &name, double lat, double lon, const QString &desc = {})
{
    RouteWaypoint wp;
    // The id and the order number get the same value, so the waypoint is at position ord under
    // both.
    wp.RouteWpId = wp.OrdNumber = ord;
    wp.WpName = name;
    wp.Latitude = lat;
    wp.Longitude = lon;
    wp.Description = desc;
    return wp;
}
