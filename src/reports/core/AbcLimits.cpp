/*
 * Checks, reads and stores the three ABC limits through one table that ties each limit's dialog
 * box, parameter row, caption and SysParas field together. SysParas keeps the limits as text, and
 * they become numbers only on reading. ReadAbcLimits turns a bad text into 0 without a word, so
 * AbcLimitsFault has to be asked first. Likewise SaveAbcLimits checks nothing itself and relies on
 * CheckAbcLimitTexts having passed the same texts.
 */
#include "reports/core/AbcLimits.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniType.h"

namespace norix {

namespace {

struct Limit {
    const char *box;
    const char *name;      // the parameter row
    const char *caption;   // in the messages
    QString TSysParas::*field;
};

// The order A, B, C is fixed: the check and the save pair row i with their i-th argument.
const Limit kLimits[] = {
    {"edA", "A级分类", "A类", &TSysParas::ABC_A},
    {"edB", "B级分类", "B类", &TSysParas::ABC_B},
    {"edC", "C级分类", "C类", &TSysParas::ABC_C},
};

std::optional<double> number(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return TryCellNumber(text);
}

} // namespace

QString AbcLimitsFault()
{
    for (const Limit &l : kLimits)
        if (!number(SysParas.*l.field))
            return QStringLiteral("ABC分类比例【%1】“%2”不是数字，请在“ABC分类设定”中改正后再生成报表。")
                .arg(QString::fromUtf8(l.caption), SysParas.*l.field);
    return {};
}

TAbcLimits ReadAbcLimits()
{
    return {number(SysParas.ABC_A).value_or(0), number(SysParas.ABC_B).value_or(0), number(SysParas.ABC_C).value_or(0)};
}

std::optional<TAbcLimitFault> CheckAbcLimitTexts(const QString &a, const QString &b, const QString &c)
{
    const QString texts[] = {a, b, c};
    // Two passes, so an empty text wins over a wrong one: with "x", "" and "5" the message names
    // B, not A.
    for (int i = 0; i < 3; ++i)
        if (texts[i].trimmed().isEmpty())
            return TAbcLimitFault{QStringLiteral("必须输入【%1】！").arg(QString::fromUtf8(kLimits[i].caption)),
                                  QString::fromLatin1(kLimits[i].box)};
    for (int i = 0; i < 3; ++i)
        if (!number(texts[i]))
            return TAbcLimitFault{QStringLiteral("【%1】输入错误！").arg(QString::fromUtf8(kLimits[i].caption)),
                                  QString::fromLatin1(kLimits[i].box)};
    return std::nullopt;
}

void SaveAbcLimits(const QString &a, const QString &b, const QString &c)
{
    const QString texts[] = {a.trimmed(), b.trimmed(), c.trimmed()};
    DbTransaction t;
    for (int i = 0; i < 3; ++i)
        Data().Exec(QStringLiteral("update pisysparameter set fparameter=? where fname=?"),
                    {texts[i], QString::fromUtf8(kLimits[i].name)});
    // SysParas follows only after the commit; an exception before that skips the loop below and
    // leaves the old limits in memory.
    t.commit();
    for (int i = 0; i < 3; ++i)
        SysParas.*kLimits[i].field = texts[i];
}

} // namespace norix
