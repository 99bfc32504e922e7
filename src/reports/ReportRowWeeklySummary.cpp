/*
 * Builds a weekly summary row from a single summary record.
 */
#include "ReportRowWeeklySummary.h"

ReportRowWeeklySummary::ReportRowWeeklySummary(const SummaryReport& summary) : ReportRowSummaryFields(summary) {}
