/*
 * Tests that sort the four survey states by unit system (metric or imperial) and by method (manual
 * or automatic).
 */
#pragma once

#include "KeelmarkTypes.h"

inline bool IsMetricState(TProgramState s) { return s == psManualMetric || s == psAutoMetric; }
inline bool IsManualState(TProgramState s) { return s == psManualMetric || s == psManualImperial; }
inline bool IsAutoState(TProgramState s) { return s == psAutoMetric || s == psAutoImperial; }
