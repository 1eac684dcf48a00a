#pragma once

// Keelmark's enumerations. Files store them as these ordinals, so the values are fixed.

enum TProgramState { psEmpty = 0, psManualMetric = 1, psManualImperial = 2, psAutoMetric = 3, psAutoImperial = 4 };

enum TPerpCorrection { pcManual = 0, pcNoDeflection = 1, pcDeflection = 2 };

enum TShipShape { ssFinerShape = 0, ssBoxShape = 1 };

enum TLcfType { ltFromAftPerp = 0, ltFromMidships = 1 };

// The unit of a ship's M.C.T. column; it also decides the ship's unit system.
enum TMctType { mtSantimeters = 0, mtMeters = 1, mtInches = 2, mtFeet = 3 };

// A ship file carries no unit flag of its own: M.C.T. types 0 and 1 make it metric.
inline bool IsMetricMctType(long long mctType) { return mctType == mtSantimeters || mctType == mtMeters; }
