#pragma once
// The class limits of the ABC analyses: three percentages of the cumulative total held in
// the system parameters "A级分类", "B级分类" and "C级分类" (SysParas.ABC_A/B/C), edited in
// the dialog TfrmMODABCCALSS.
#include <QString>
#include <optional>

namespace norix {

struct TAbcLimits {
    double a = 0;
    double b = 0;
    double c = 0;
};

// A refusal naming the first limit of SysParas that is not a number; empty when all are.
QString AbcLimitsFault();
// The limits of SysParas as numbers ("," removed); a limit that is not one reads 0.
TAbcLimits ReadAbcLimits();

// The dialog's check of the three typed texts: the first empty one, then the first that is
// not a number; the message and the box ("edA", "edB", "edC").
struct TAbcLimitFault {
    QString message;
    QString box;
};
std::optional<TAbcLimitFault> CheckAbcLimitTexts(const QString &a, const QString &b, const QString &c);

// Stores the three texts (trimmed, as typed) in their parameter rows in one write
// transaction, then in SysParas; a database error propagates and changes neither.
void SaveAbcLimits(const QString &a, const QString &b, const QString &c);

} // namespace norix
