#pragma once
// Stored pictures: named pictures kept as blobs in cq_doc_photo and cached as files under
// the program folder's gif/ folder, from where picture controls and the report engine load
// them. Names are matched without regard to letter case.
//
// This is the file side; the picture controls' side (LoadStoredImage, StoreImage and their
// twins for the company logo) lives with the widgets in platform/ui/uniImage.h.
#include <QByteArray>
#include <QString>

namespace norix {

inline const QString kCompanyLogoName = QStringLiteral("COMLOGO.gif");

// <program folder>gif/<name>
QString StoredPictureCacheFile(const QString &name);

enum class TStoredPictureResult {
    Written,   // the stored picture was written to its cache file
    NoPicture, // no row, or a row without content: the cache file is left as it was
    Failed,    // a database or file error; nothing more was done
};

// Writes the stored picture of the name to its cache file (an old cache file is replaced
// whole; on a failure it stays as it was). Never throws.
TStoredPictureResult ExtractStoredPicture(const QString &name, QString *cacheFile = nullptr);

// Writes the stored company logo to gif/COMLOGO.gif when one is stored; otherwise leaves
// the cache file untouched. Never throws.
void ExtractCompanyLogo();

// Stores the picture of the name from its cache file: a new name gets one row (in its own
// letter case); the content is taken from the cache file when that file exists, else the
// row keeps the content it had. Insert and update run in one transaction. False on any
// error (nothing is changed then). Never throws.
bool StorePictureFromCache(const QString &name);

} // namespace norix
