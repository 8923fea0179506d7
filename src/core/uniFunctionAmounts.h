#pragma once
// Amounts in words, digit lists and print parameter columns.
#include <QString>
#include <QStringList>

namespace norix {

// The amount in Chinese capital figures ("壹仟贰佰叁拾肆元伍角陆分", "壹佰元整", "零元").
// Works on the amount rounded to whole cents, half away from zero. A negative amount gives
// "负" followed by the words of its absolute value. Amounts above 9999999999999.99 (and
// values that are not numbers) give an empty text.
QString AmountInWords(double amount);

// The amount digit by digit for templates that print it in boxes: entries "digit,position"
// ("伍,角位"), from 分位 up to 亿位; digits above 亿位 get no entry. Zero gives "零,个位",
// "零,角位", "零,分位". Works on the amount rounded to whole cents; a negative amount gives
// the list of its absolute value. Amounts above 9999999999999.99 (and values that are not
// numbers) give an empty list.
QStringList AmountDigitList(double amount);

// The print texts of cqprintpara as constant columns of a print query: a select-list
// fragment "'' as 空白内容,'value' as Name,...," ending with ",". Values are escaped and
// names that are not plain identifiers are quoted, so no stored text breaks the query (a
// NUL in a value or name is left out).
QString PrintParamColumns();

} // namespace norix
