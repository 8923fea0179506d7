#pragma once
// The print templates the shipped database holds: one default template per print kind
// (and a second delivery-note template with the customer's balances and the amount in
// boxes), built from the print views' columns, the fixed parameter names and LOGOIMAGE.
#include "printing/report/core/ReportTemplate.h"
#include <QString>
#include <vector>

namespace norix {

struct DefaultPrintTemplate {
    QString name;
    int kind = 0;
    QString description;
    report::ReportTemplate report;
};

const std::vector<DefaultPrintTemplate> &DefaultPrintTemplates();

} // namespace norix
