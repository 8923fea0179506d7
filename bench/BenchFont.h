// The font the window and grid benchmarks paint with: a Chinese one when the machine has it,
// so that the texts are shaped as a clerk's screen shapes them.
#pragma once
#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace norix::bench {

inline void UseChineseFont()
{
    for (const char *name : {"Noto Sans CJK SC", "Noto Sans SC"})
        if (QFontDatabase::families().contains(QString::fromLatin1(name))) {
            QFont font{QString::fromLatin1(name)};
            font.setPointSize(10);
            QApplication::setFont(font);
            return;
        }
}

} // namespace norix::bench
