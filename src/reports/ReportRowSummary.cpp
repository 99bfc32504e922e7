/*
 * Builds a summary row by handing the record to its base.
 */
#include "ReportRowSummary.h"

ReportRowSummary::ReportRowSummary(const SummaryReport& summary) : ReportRowSummaryFields(summary) {}
