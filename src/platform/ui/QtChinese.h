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

} // namespace norix
