#pragma once
// The large metric ship and the automatic survey of it that the Keelmark benchmarks share.

#include "SurveyAuto.h"

#include <QString>

#include <vector>

// Writes a ship of `rows` drafts from 2 m upwards in even steps, 20 ballast tanks, to `path`.
inline void WriteBenchShip(const QString &path, const QString &name, int rows)
{
    TDM dm;
    TParticularsRecord p;
    p.ShipName = name;
    p.LBP = 180;
    p.LightShip = 8000;
    dm.tblParticulars.push_back(p);
    const double step = 16.0 / rows;
    std::vector<THydrostaticRecord> table;
    table.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const double draft = 2 + i * step;
        table.push_back({0, draft, 5000 + 2500 * draft, 30 + draft, 300 + 10 * draft, 95 - 0.2 * draft, -2, 4, 0.5});
    }
    dm.tblHydrostatic.AppendRows(std::move(table));
    for (int i = 0; i < 20; ++i)
        dm.tblballast.push_back({0, QStringLiteral("Tank %1").arg(i), 300});
    dm.tblOptions.push_back(TOptionsRecord());
    dm.SaveAllTables(path);
}

// An automatic survey of the ship at `shipPath`, its drafts near the deep end of the table,
// where a row walk from the top is longest.
inline void PrepareDeepDraftSurvey(MetricAutoSurvey &s, const QString &shipPath)
{
    s.PathToDB = shipPath;
    s.PerpCorrection = pcDeflection;
    s.IsListCorrection = true;
    s.InitNew();
    for (int survey = 1; survey <= 2; ++survey) {
        SurveySide side = s.Side(survey);
        const double base = survey == 1 ? 15.0 : 16.5;
        side.txtFwdPort = side.txtFwdStbd = base - 0.5;
        side.txtAftPort = side.txtAftStbd = base + 0.5;
        side.txtMidPort = base - 0.05;
        side.txtMidStbd = base + 0.05;
        side.txtDensity = 1.02;
    }
}
