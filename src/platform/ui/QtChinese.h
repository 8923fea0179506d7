#pragma once
// The Chinese texts of Qt's own dialogs that Qt's Chinese translation (made for an older Qt)
// lacks, such as the kind "Folder" in the file dialog. Installed after Qt's translation, it
// answers only the texts listed here; everything else is Qt's.
#include <QTranslator>

namespace norix {

class TQtChineseSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Before the application is made: the dates Qt writes in the system's own format (the
// date column of the file dialog) in Chinese too. Qt reads that format from the time
// category of the environment (LC_ALL, else LC_TIME, else LANG), so the time category
// becomes Chinese; a whole-locale setting moves to the other categories it stood for.
void UseChineseSystemDates();

} // namespace norix
